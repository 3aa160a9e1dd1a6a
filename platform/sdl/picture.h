// The kit's own 640 x 480 picture and the rules by which images are drawn into it.
#ifndef KUMORIN_PLATFORM_SDL_PICTURE_H
#define KUMORIN_PLATFORM_SDL_PICTURE_H

#include <cstdint>
#include <vector>

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;

// Pixels are packed 0xAARRGGBB; the picture itself is always opaque.
struct Picture {
  std::vector<std::uint32_t> Pixels = std::vector<std::uint32_t>(PictureWidth * PictureHeight);
};

struct Image {
  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;
  bool Opaque = false;  // every pixel lands whole when drawn transparent: a plain copy will do
  std::vector<std::uint32_t> Pixels;  // 0xAARRGGBB, row-major
};

// The draw state that every later draw follows.
struct DrawTint {
  int Red = 255;
  int Green = 255;
  int Blue = 255;
  int Opacity = 255;  // the blend amount while a blend state is set, else 255
};

std::uint32_t PackPixel(int red, int green, int blue, int alpha);
int ClampColourValue(int value);

void FillPicture(Picture* picture, std::uint32_t colour);
// Draws image with its top-left at (x, y), clipped to the picture.
void DrawImageOnto(Picture* picture, const Image& image, int x, int y, bool transparent,
                   const DrawTint& tint);
// Works out the image's opaque flag from its pixels.
void MarkOpaque(Image* image);
// Copies the width x height block at (left, top) out of source; false if it does not fit.
bool CutImage(const Image& source, int left, int top, int width, int height, Image* cell);

#endif
