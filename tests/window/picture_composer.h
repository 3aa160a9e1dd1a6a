// An independent reference compositor: the picture the game should show, built from its PNG files.
#ifndef KUMORIN_TESTS_WINDOW_PICTURE_COMPOSER_H
#define KUMORIN_TESTS_WINDOW_PICTURE_COMPOSER_H

#include <cstdint>
#include <string>
#include <vector>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct RgbaImage {
  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;
  std::vector<std::uint8_t> Rgba;  // four bytes a pixel, row-major
};

// An opaque picture, three doubles a pixel so that rounding happens only once, at the end.
struct ExpectedPicture {
  std::vector<double> Rgb = std::vector<double>(ScreenWidth * ScreenHeight * 3, 0.0);
};

// A screenshot: 0x00RRGGBB a pixel, row-major.
struct Screenshot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// What later draws follow: colour scale (0..255 each) and blend amount (255 when no blend is set).
struct DrawSettings {
  int Red = 255;
  int Green = 255;
  int Blue = 255;
  int Amount = 255;
};

bool ReadRgbaPng(const std::string& path, RgbaImage* image);
// Cuts the cell at (left, top) of the given size out of a sheet.
RgbaImage CutCell(const RgbaImage& sheet, int left, int top, int width, int height);

// Draws image with its top-left at (x, y), clipped at the screen's edges.
void Compose(ExpectedPicture* picture, const RgbaImage& image, int x, int y, bool transparent,
             const DrawSettings& settings);

struct PictureDifference {
  int WorstChannel = 0;  // the largest difference of one channel anywhere
  int PixelsOff = 0;     // pixels with a channel further off than the tolerance
  int FirstX = -1;       // the first such pixel
  int FirstY = -1;
};
PictureDifference Compare(const ExpectedPicture& expected, const Screenshot& shot, int tolerance);

// Writes a PNG of the screenshot next to a failing test, for a person to look at.
void SaveScreenshot(const Screenshot& shot, const std::string& path);

#endif
