// Float RGBA canvases, coverage masks and the shape primitives the asset tools draw with.
#ifndef KUMORIN_TOOLS_ASSETGEN_RASTER_H
#define KUMORIN_TOOLS_ASSETGEN_RASTER_H

#include <cstdint>
#include <functional>
#include <vector>

// Straight (not premultiplied) colour, every channel in 0..1.
struct Colour {
  float R = 0, G = 0, B = 0, A = 1;
};

Colour Hex(uint32_t rgb, float alpha = 1.0f);
Colour Mix(Colour from, Colour to, float t);
Colour WithAlpha(Colour c, float alpha);

struct Canvas {
  int Width = 0;
  int Height = 0;
  std::vector<float> Px;  // RGBA per pixel, row-major
};

// A coverage mask placed at (left, top) in the coordinates of whatever it is drawn on.
struct Mask {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<float> Coverage;
};

struct Box {  // inclusive pixel bounds; empty when X1 < X0
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
};

Canvas MakeCanvas(int width, int height);
Canvas MakeFilledCanvas(int width, int height, Colour c);
Colour PixelAt(const Canvas& c, int x, int y);
void SetPixel(Canvas& c, int x, int y, Colour col);
void BlendPixel(Canvas& c, int x, int y, Colour col, float coverage);

// Inclusive pixel ranges, blended over what is there.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col);
// Inclusive pixel ranges, alpha and colour replaced.
void ReplaceRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col);
void FillVerticalGradient(Canvas& c, Colour top, Colour bottom);

// Coverage masks sampled 4 x 4 per pixel; `inside` takes continuous coordinates
// where pixel (x, y) spans [x, x+1) x [y, y+1).
Mask CoverageMask(Box bounds, const std::function<bool(float, float)>& inside);
bool InsideRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float radius);
bool InsideTriangle(float x, float y, const float (&vx)[3], const float (&vy)[3]);
Mask RoundedRectMask(float x0, float y0, float x1, float y1, float radius);
Mask DilateMask(const Mask& m, int radius);
Mask ShiftMask(Mask m, int dx, int dy);
Box MaskInkBox(const Mask& m);  // pixels with any coverage
void DrawMask(Canvas& c, const Mask& m, Colour col);

void FillRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour col);
// A rounded box of `border` px in `edge` around `fill`, over [x0, x1) x [y0, y1).
void FillBorderedRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius,
                             int border, Colour edge, Colour fill);
// Face with `width` px of light bevel on top/left and dark on bottom/right; inclusive ranges.
void FillBevel(Canvas& c, int x0, int y0, int x1, int y1, Colour face, Colour hi, Colour lo,
               int width);

// Alpha-0 pixels take the colour of the nearest visible pixel, so filtering never darkens edges.
void FillHiddenColoursFromNearest(Canvas& c);
Canvas FlipHorizontal(const Canvas& c);
Canvas FlipVertical(const Canvas& c);
// Draws `src` at (dx, dy) over `dst`, its alpha multiplied by `opacity`, clipped to `dst`.
void Composite(Canvas& dst, const Canvas& src, int dx, int dy, float opacity = 1.0f);
std::vector<uint8_t> ToRgba8(const Canvas& c);
Canvas FromRgba8(int width, int height, const std::vector<uint8_t>& rgba);

#endif
