// Software drawing of images into the kit's picture: clipping, colour scale and alpha blending.
#include "platform/sdl/picture.h"

#include <algorithm>

namespace {

// Shifts of 24, 16, 8 and 0 pick alpha, red, green and blue.
int ChannelOf(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// value * factor / 255, rounded to nearest.
int ScaleBy(int value, int factor) { return (value * factor + 127) / 255; }

// A rounded weighted average. Source 200 over target 100 at alpha 128 gives (25600 + 12700 + 127)
// / 255 = 150.
int Mix(int source, int target, int alpha) {
  return (source * alpha + target * (255 - alpha) + 127) / 255;
}

// The alpha with which one source pixel lands, or 0 when it is left out.
int PixelAlpha(std::uint32_t pixel, const Image& image, bool transparent, int opacity) {
  // A draw that is not transparent lands every pixel at the blend opacity, whatever its own alpha
  // or colour.
  if (!transparent) {
    return opacity;
  }
  // The pixel's alpha is scaled by the opacity. Alpha 128 at opacity 128 gives (16384 + 127) / 255
  // = 64.
  if (image.HasAlpha) {
    return ScaleBy(ChannelOf(pixel, 24), opacity);
  }
  // Without alpha, pure black (the alpha byte is ignored) is the colour key and is left out.
  return (pixel & 0x00FFFFFFu) == 0 ? 0 : opacity;
}

// The colour scale of one draw, worked out once for every channel value.
struct ScaleTables {
  // Lookups replace a multiply and divide for every channel of every pixel drawn.
  std::uint8_t Red[256];
  std::uint8_t Green[256];
  std::uint8_t Blue[256];
};

// With tint.Red 128, entry 255 is (32640 + 127) / 255 = 128 and entry 0 stays 0.
void FillScaleTables(const DrawTint& tint, ScaleTables* tables) {
  for (int value = 0; value < 256; ++value) {
    tables->Red[value] = static_cast<std::uint8_t>(ScaleBy(value, tint.Red));
    tables->Green[value] = static_cast<std::uint8_t>(ScaleBy(value, tint.Green));
    tables->Blue[value] = static_cast<std::uint8_t>(ScaleBy(value, tint.Blue));
  }
}

std::uint32_t BlendPixel(std::uint32_t source, std::uint32_t target, int alpha,
                         const ScaleTables& scale) {
  // The scale applies to the source colours only. The target's channels are mixed in unscaled.
  const int red = scale.Red[ChannelOf(source, 16)];
  const int green = scale.Green[ChannelOf(source, 8)];
  const int blue = scale.Blue[ChannelOf(source, 0)];
  // At full alpha the target is not read at all.
  if (alpha == 255) {
    return PackPixel(red, green, blue, 255);
  }
  return PackPixel(Mix(red, ChannelOf(target, 16), alpha), Mix(green, ChannelOf(target, 8), alpha),
                   Mix(blue, ChannelOf(target, 0), alpha), 255);
}

}  // namespace

// Each argument must be 0..255 to stay within its own byte.
std::uint32_t PackPixel(int red, int green, int blue, int alpha) {
  return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
         (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

int ClampColourValue(int value) { return std::clamp(value, 0, 255); }

void FillPicture(Picture* picture, std::uint32_t colour) {
  std::fill(picture->Pixels.begin(), picture->Pixels.end(), colour);
}

void DrawImageOnto(Picture* picture, const Image& image, int x, int y, bool transparent,
                   const DrawTint& tint) {
  // Clipping in long long keeps extreme x or y from overflowing. With x = -10 and width 50,
  // columns 10..50 are drawn. With x = 620, only columns 0..20 are drawn.
  const long long firstColumn = std::max(0LL, -static_cast<long long>(x));
  const long long firstRow = std::max(0LL, -static_cast<long long>(y));
  const long long endColumn = std::min<long long>(image.Width, 0LL + PictureWidth - x);
  const long long endRow = std::min<long long>(image.Height, 0LL + PictureHeight - y);
  if (firstColumn >= endColumn || firstRow >= endRow) {
    return;  // wholly off the picture
  }
  // No colour scale and full opacity: source colours land unchanged.
  const bool plain =
      tint.Red == 255 && tint.Green == 255 && tint.Blue == 255 && tint.Opacity == 255;
  ScaleTables scale;
  FillScaleTables(tint, &scale);
  for (long long row = firstRow; row < endRow; ++row) {
    const long long sourceStart = row * image.Width;
    const long long targetStart = (row + y) * PictureWidth + x;
    // The whole row is copied when nothing is scaled and every pixel lands whole. Forcing the
    // alpha byte to 0xFF keeps the picture opaque.
    if (plain && (!transparent || image.Opaque)) {
      std::transform(image.Pixels.begin() + sourceStart + firstColumn,
                     image.Pixels.begin() + sourceStart + endColumn,
                     picture->Pixels.begin() + targetStart + firstColumn,
                     [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
      continue;
    }
    for (long long column = firstColumn; column < endColumn; ++column) {
      const std::uint32_t source = image.Pixels[sourceStart + column];
      const int alpha = PixelAlpha(source, image, transparent, tint.Opacity);
      std::uint32_t& target = picture->Pixels[targetStart + column];
      // The same shortcut, for a single pixel of a row that has some pixels left out.
      if (plain && alpha == 255) {
        target = source | 0xFF000000u;
      } else if (alpha > 0) {
        target = BlendPixel(source, target, alpha, scale);
      }
    }
  }
}

// For an alpha image, every alpha byte must be 0xFF. For a keyed image, no pixel may be pure
// black. An image with no pixels counts as opaque.
void MarkOpaque(Image* image) {
  image->Opaque =
      std::all_of(image->Pixels.begin(), image->Pixels.end(), [image](std::uint32_t pixel) {
        return image->HasAlpha ? (pixel >> 24) == 0xFF : (pixel & 0x00FFFFFFu) != 0;
      });
}

bool CutImage(const Image& source, int left, int top, int width, int height, Image* cell) {
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > source.Width ||
      top + height > source.Height) {
    return false;
  }
  cell->Width = width;
  cell->Height = height;
  cell->HasAlpha = source.HasAlpha;
  cell->Pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // Rows of source are source.Width pixels apart, so the block's row starts at (top + row) *
    // source.Width + left.
    const std::uint32_t* from = source.Pixels.data() + (top + row) * source.Width + left;
    std::copy(from, from + width, cell->Pixels.begin() + static_cast<long>(row) * width);
  }
  MarkOpaque(cell);
  return true;
}
