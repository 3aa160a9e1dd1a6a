// Reference compositing in floating point, written apart from the kit so a wrong blend shows.
#include "tests/window/picture_composer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Uses libpng's simplified read API, which needs version set before the call; returns false when
// the file cannot be opened or decoded.
bool ReadRgbaPng(const std::string& path, RgbaImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    return false;
  }
  // HasAlpha is taken from the file's own format before the next line asks libpng for RGBA, since
  // the RGBA buffer always has an alpha byte and Coverage needs to know whether that byte came
  // from the file.
  image->HasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  image->Width = static_cast<int>(png.width);
  image->Height = static_cast<int>(png.height);
  // With format RGBA, PNG_IMAGE_SIZE is width * height * 4 bytes; the row stride of 0 passed next
  // means rows are packed one after another.
  image->Rgba.assign(PNG_IMAGE_SIZE(png), 0);
  if (png_image_finish_read(&png, nullptr, image->Rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return false;
  }
  return true;
}

// Copies one row at a time from the sheet; nothing checks that the rectangle lies inside the
// sheet, so the caller must keep it there.
RgbaImage CutCell(const RgbaImage& sheet, int left, int top, int width, int height) {
  RgbaImage cell;
  cell.Width = width;
  cell.Height = height;
  cell.HasAlpha = sheet.HasAlpha;
  cell.Rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // For example, digit 3 of a sheet 160 wide is cut at left 48, so its first row starts at byte
    // (0 * 160 + 48) * 4 = 192.
    const std::uint8_t* from = &sheet.Rgba[((top + row) * sheet.Width + left) * 4];
    std::copy(from, from + width * 4, cell.Rgba.begin() + row * width * 4);
  }
  return cell;
}

namespace {

// How much of one source pixel lands, from 0 to 1.
double Coverage(const std::uint8_t* pixel, bool hasAlpha, bool transparent, int amount) {
  // Amount 255 gives a blend of 1; amount 128 gives about 0.502.
  const double blend = amount / 255.0;
  // Opaque draws ignore the source pixel's alpha and black entirely; only the blend amount counts.
  if (!transparent) {
    return blend;
  }
  if (hasAlpha) {
    return pixel[3] / 255.0 * blend;
  }
  // Without an alpha channel, pure black (0, 0, 0) is the transparent key and every other colour
  // lands at the full blend.
  const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
  return black ? 0.0 : blend;
}

}  // namespace

void Compose(ExpectedPicture* picture, const RgbaImage& image, int x, int y, bool transparent,
             const DrawSettings& settings) {
  // Colour scale as a fraction per channel: scale 248 gives 0.9725, so a source red of 200 becomes
  // about 194.5 and is kept unrounded.
  const double scale[3] = {settings.Red / 255.0, settings.Green / 255.0, settings.Blue / 255.0};
  for (int row = 0; row < image.Height; ++row) {
    const int targetY = y + row;
    // Rows and columns off the 640x480 screen are skipped, so an image drawn at y = -240 shows
    // only its lower part.
    if (targetY < 0 || targetY >= ScreenHeight) {
      continue;
    }
    for (int column = 0; column < image.Width; ++column) {
      const int targetX = x + column;
      if (targetX < 0 || targetX >= ScreenWidth) {
        continue;
      }
      const std::uint8_t* source = &image.Rgba[(row * image.Width + column) * 4];
      const double coverage = Coverage(source, image.HasAlpha, transparent, settings.Amount);
      double* target = &picture->Rgb[(targetY * ScreenWidth + targetX) * 3];
      for (int channel = 0; channel < 3; ++channel) {
        const double colour = source[channel] * scale[channel];
        // The usual over blend without rounding: coverage 0.5 over source 200 and target 100 gives
        // 150. Rounding is left to Compare.
        target[channel] = colour * coverage + target[channel] * (1.0 - coverage);
      }
    }
  }
}

PictureDifference Compare(const ExpectedPicture& expected, const Screenshot& shot, int tolerance) {
  PictureDifference difference;
  // A screenshot of the wrong size counts as every pixel off with the worst channel 255; FirstX
  // and FirstY stay at -1.
  if (shot.Width != ScreenWidth || shot.Height != ScreenHeight) {
    difference.WorstChannel = 255;
    difference.PixelsOff = ScreenWidth * ScreenHeight;
    return difference;
  }
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const std::uint32_t pixel = shot.Pixels[y * ScreenWidth + x];
      // Splits 0x00RRGGBB into red, green and blue, in the same order as the three doubles of each
      // expected pixel.
      const int actual[3] = {static_cast<int>((pixel >> 16) & 0xFF),
                             static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
      int worst = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const double wanted = expected.Rgb[(y * ScreenWidth + x) * 3 + channel];
        // The difference is rounded only here: wanted 194.5 against 196 is 1.5, which rounds to 2
        // and still passes a tolerance of 2.
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(wanted - actual[channel]))));
      }
      difference.WorstChannel = std::max(difference.WorstChannel, worst);
      if (worst > tolerance) {
        // Only the first pixel off in row-major order is recorded.
        if (difference.PixelsOff == 0) {
          difference.FirstX = x;
          difference.FirstY = y;
        }
        ++difference.PixelsOff;
      }
    }
  }
  return difference;
}

void SaveScreenshot(const Screenshot& shot, const std::string& path) {
  // Packs each 0x00RRGGBB pixel into three bytes; each cast to uint8_t keeps only the low byte
  // after the shift.
  std::vector<std::uint8_t> rgb(shot.Pixels.size() * 3);
  for (std::size_t i = 0; i < shot.Pixels.size(); ++i) {
    rgb[i * 3] = static_cast<std::uint8_t>(shot.Pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(shot.Pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(shot.Pixels[i]);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(shot.Width);
  png.height = static_cast<png_uint_32>(shot.Height);
  png.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
}
