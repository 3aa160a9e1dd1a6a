// Image handles and the drawing into the back screen, with the colour scale and blend state.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/asset_lines.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/kit_state.h"
#include "platform/sdl/png_decode.h"

namespace {

// Turns the decoder's RGBA bytes, four per pixel in red, green, blue, alpha order, into packed
// 0xAARRGGBB pixels. For example, the bytes 10, 20, 30, 255 become 0xFF0A141E. It then works out
// the Opaque flag, which DrawImageOnto uses to choose its whole-row copy.
Image ImageFromDecoded(const DecodedImage& decoded) {
  Image image;
  image.Width = decoded.Width;
  image.Height = decoded.Height;
  image.HasAlpha = decoded.HasAlpha;
  image.Pixels.resize(static_cast<std::size_t>(decoded.Width) * decoded.Height);
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    const std::uint8_t* p = &decoded.Rgba[i * 4];
    image.Pixels[i] = PackPixel(p[0], p[1], p[2], p[3]);
  }
  MarkOpaque(&image);
  return image;
}

// An image handle is an index into Video.Images. A negative handle, or one at or past the end,
// gives null, and DrawImageAt turns that into -1.
const Image* FindImage(int handle) {
  const std::vector<Image>& images = TheKit().Video.Images;
  if (handle < 0 || static_cast<std::size_t>(handle) >= images.size()) {
    return nullptr;
  }
  return &images[handle];
}

// Reads and decodes an image file, naming it on standard error when it is not a regular file or
// was read but is no PNG the kit can use.
bool DecodeImageFile(const char* path, DecodedImage* decoded) {
  // After the call, this value tells a file that could not be read apart from one that was read
  // but did not decode.
  FileBytesResult read = FileBytesUnopened;
  if (DecodePngFile(path, decoded, &read)) {
    return true;
  }
  const Kit& kit = TheKit();
  SayWhenAssetIsNotRegular(kit, path, read);
  // Only a file that was read, or was too large, earns the bad-image line. A file in some other
  // state is named only by SayWhenAssetIsNotRegular.
  if (read == FileBytesRead || read == FileBytesTooLarge) {
    TellPlayer(kit, BadImageLine(path));
  }
  return false;
}

// The handle is the new image's index, so the first image loaded is 0. Handles stay valid until
// CloseVideo clears the list.
int AddImage(Image image) {
  std::vector<Image>& images = TheKit().Video.Images;
  images.push_back(std::move(image));
  return static_cast<int>(images.size()) - 1;
}

}  // namespace

// --- Images. ---

int LoadImageHandle(const char* path) {
  // The missing-folder notice comes before the decode, so a load that then fails still names the
  // folder.
  SayWhenAssetFolderIsMissing(&TheKit(), path);
  DecodedImage decoded;
  if (!DecodeImageFile(path, &decoded)) {
    return -1;
  }
  return AddImage(ImageFromDecoded(decoded));
}

int LoadImageCells(const char* path, int count, int across, int down, int width, int height,
                   int* handles) {
  SayWhenAssetFolderIsMissing(&TheKit(), path);
  // Every slot starts at -1, so any later failure leaves all of them at -1 and adds no image.
  if (handles == nullptr || count <= 0) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    handles[i] = -1;
  }
  DecodedImage decoded;
  // The 1LL widening keeps across * down from overflowing int. With across 4 and down 3, a count
  // of 12 fits and a count of 13 fails.
  if (across <= 0 || down <= 0 || count > 1LL * across * down || !DecodeImageFile(path, &decoded)) {
    return -1;
  }
  const Image sheet = ImageFromDecoded(decoded);
  // Cells are cut into this local vector first and added only once every cut fits, so a failure
  // part-way leaves Video.Images unchanged.
  std::vector<Image> cells(count);
  for (int i = 0; i < count; ++i) {
    // Cell i comes from column i % across and row i / across, read left to right, then top to
    // bottom. With across 4 and 32 x 32 cells, cell 5 is cut at (32, 32). CutImage fails for a
    // non-positive size or a cell past the sheet's edge.
    if (!CutImage(sheet, (i % across) * width, (i / across) * height, width, height, &cells[i])) {
      return -1;
    }
  }
  for (int i = 0; i < count; ++i) {
    handles[i] = AddImage(std::move(cells[i]));
  }
  return 0;
}

// --- Drawing. ---

int SelectDrawTarget(int target) { return target == DrawTargetBackScreen ? 0 : -1; }

int ClearDrawTarget(void) {
  // Opaque black, which keeps the back screen fully opaque.
  FillPicture(&TheKit().Video.BackScreen, PackPixel(0, 0, 0, 255));
  return 0;
}

int DrawImageAt(int x, int y, int image, int transparent) {
  const Image* found = FindImage(image);
  if (found == nullptr) {
    return -1;
  }
  KitVideo& video = TheKit().Video;
  // The colour scale and opacity held in Tint apply to every draw until the two setters below
  // change them.
  DrawImageOnto(&video.BackScreen, *found, x, y, transparent != 0, video.Tint);
  return 0;
}

int SetDrawColourScale(int red, int green, int blue) {
  DrawTint& tint = TheKit().Video.Tint;
  // Each factor is clamped to 0..255. A factor of 255 leaves the channel unchanged, 0 removes it,
  // and 128 about halves it.
  tint.Red = ClampColourValue(red);
  tint.Green = ClampColourValue(green);
  tint.Blue = ClampColourValue(blue);
  return 0;
}

int SetBlendState(int mode, int amount) {
  // Any mode other than BlendAlpha puts opacity back to 255. The amount is clamped: 300 becomes
  // 255, and -5 becomes 0, which leaves every pixel out.
  TheKit().Video.Tint.Opacity = mode == BlendAlpha ? ClampColourValue(amount) : 255;
  return 0;
}

const Picture& KitPicture() { return TheKit().Video.BackScreen; }
