// Float RGBA canvases, coverage masks and the shape primitives the asset tools draw with.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <deque>

// Takes 0xRRGGBB; bits above 24 are ignored. For example, Hex(0x336699) gives R 0.2, G 0.4, B 0.6.
Colour Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

// Linear interpolation on all four channels, alpha included. t is not clamped, so values outside
// 0..1 extrapolate.
Colour Mix(Colour from, Colour to, float t) {
  return {from.R + (to.R - from.R) * t, from.G + (to.G - from.G) * t, from.B + (to.B - from.B) * t,
          from.A + (to.A - from.A) * t};
}

Colour WithAlpha(Colour c, float alpha) {
  c.A = alpha;
  return c;
}

// Every channel starts at 0, alpha included, so a new canvas is transparent black.
Canvas MakeCanvas(int width, int height) {
  Canvas c;
  c.Width = width;
  c.Height = height;
  c.Px.assign(static_cast<size_t>(width) * height * 4, 0.0f);
  return c;
}

Canvas MakeFilledCanvas(int width, int height, Colour col) {
  Canvas c = MakeCanvas(width, height);
  // Replaces instead of blending, so every pixel holds exactly `col`. That includes its colour
  // channels when col.A is 0, a case BlendPixel would skip.
  ReplaceRect(c, 0, 0, width - 1, height - 1, col);
  return c;
}

static bool InCanvas(const Canvas& c, int x, int y) {
  return x >= 0 && y >= 0 && x < c.Width && y < c.Height;
}

static size_t PixelIndex(const Canvas& c, int x, int y) {
  return (static_cast<size_t>(y) * c.Width + x) * 4;
}

// No bounds check: callers must pass coordinates inside the canvas.
Colour PixelAt(const Canvas& c, int x, int y) {
  const float* p = &c.Px[PixelIndex(c, x, y)];
  return {p[0], p[1], p[2], p[3]};
}

// Writes outside the canvas are dropped, which clips every caller.
void SetPixel(Canvas& c, int x, int y, Colour col) {
  if (!InCanvas(c, x, y)) {
    return;
  }
  float* p = &c.Px[PixelIndex(c, x, y)];
  p[0] = col.R;
  p[1] = col.G;
  p[2] = col.B;
  p[3] = col.A;
}

// Source-over with straight alpha. The source weight is col.A × coverage, clamped to 0..1. The
// destination keeps da × (1 − sa), and colours are divided by the new alpha so they stay
// unpremultiplied. Example: red at sa 0.5 over opaque blue gives keep 0.5, outA 1 and (0.5, 0,
// 0.5). Returning early when sa ≤ 0 also keeps outA above zero for the division.
void BlendPixel(Canvas& c, int x, int y, Colour col, float coverage) {
  if (!InCanvas(c, x, y)) {
    return;
  }
  const float sa = std::clamp(col.A * coverage, 0.0f, 1.0f);
  if (sa <= 0.0f) {
    return;
  }
  float* p = &c.Px[PixelIndex(c, x, y)];
  const float da = p[3];
  const float keep = da * (1.0f - sa);
  const float outA = sa + keep;
  p[0] = (col.R * sa + p[0] * keep) / outA;
  p[1] = (col.G * sa + p[1] * keep) / outA;
  p[2] = (col.B * sa + p[2] * keep) / outA;
  p[3] = outA;
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      BlendPixel(c, x, y, col, 1.0f);
    }
  }
}

// Clipped per pixel by SetPixel; draws nothing when x1 < x0 or y1 < y0.
void ReplaceRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      SetPixel(c, x, y, col);
    }
  }
}

// Whole rows are replaced, with t going from 0 at the top to 1 at the bottom. With height 5, row 2
// gets t 0.5. A 1-row canvas takes `top`.
void FillVerticalGradient(Canvas& c, Colour top, Colour bottom) {
  for (int y = 0; y < c.Height; ++y) {
    const float t = c.Height > 1 ? static_cast<float>(y) / (c.Height - 1) : 0.0f;
    ReplaceRect(c, 0, y, c.Width - 1, y, Mix(top, bottom, t));
  }
}

static constexpr int SamplesPerAxis = 4;

// Tests 16 sample points at the centres of a 4 x 4 grid, so coverage moves in sixteenths. A pixel
// cut by a vertical line at x + 0.5 gets 8 hits, which is 0.5.
static float SampleCoverage(int px, int py, const std::function<bool(float, float)>& inside) {
  int hits = 0;
  for (int sy = 0; sy < SamplesPerAxis; ++sy) {
    for (int sx = 0; sx < SamplesPerAxis; ++sx) {
      hits += inside(px + (sx + 0.5f) / SamplesPerAxis, py + (sy + 0.5f) / SamplesPerAxis) ? 1 : 0;
    }
  }
  return hits / float(SamplesPerAxis * SamplesPerAxis);
}

// Bounds are inclusive. Width and height are clamped at 0, so an inverted box gives a mask with no
// pixels.
static Mask EmptyMask(Box bounds) {
  Mask m;
  m.Left = bounds.X0;
  m.Top = bounds.Y0;
  m.Width = std::max(0, bounds.X1 - bounds.X0 + 1);
  m.Height = std::max(0, bounds.Y1 - bounds.Y0 + 1);
  m.Coverage.assign(static_cast<size_t>(m.Width) * m.Height, 0.0f);
  return m;
}

Mask CoverageMask(Box bounds, const std::function<bool(float, float)>& inside) {
  Mask m = EmptyMask(bounds);
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      m.Coverage[static_cast<size_t>(y) * m.Width + x] =
          SampleCoverage(m.Left + x, m.Top + y, inside);
    }
  }
  return m;
}

// Works on the half-open [x0, x1) x [y0, y1). The point is pulled to the nearest point of the
// rectangle shrunk by `radius` and must lie within `radius` of it. This rounds the corners and
// keeps the straight edges; radius 0 gives a plain rectangle.
bool InsideRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  if (x < x0 || x >= x1 || y < y0 || y >= y1) {
    return false;
  }
  const float cx = std::clamp(x, x0 + radius, x1 - radius);
  const float cy = std::clamp(y, y0 + radius, y1 - radius);
  const float dx = x - cx;
  const float dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

// A point is inside when every nonzero edge cross product has the same sign. Either winding works,
// and points on an edge (cross 0) count as inside.
bool InsideTriangle(float x, float y, const float (&vx)[3], const float (&vy)[3]) {
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const float cross = (vx[j] - vx[i]) * (y - vy[i]) - (vy[j] - vy[i]) * (x - vx[i]);
    if (cross != 0.0f) {
      if (sign != 0.0f && (cross > 0.0f) != (sign > 0.0f)) {
        return false;
      }
      sign = cross;
    }
  }
  return true;
}

// The bounds cover every pixel the float rectangle touches, from the floor of the start to the
// ceil of the end minus 1. For example, 1.5..4.5 gives pixels 1..4.
Mask RoundedRectMask(float x0, float y0, float x1, float y1, float radius) {
  Mask m = EmptyMask({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                      static_cast<int>(std::ceil(x1)) - 1, static_cast<int>(std::ceil(y1)) - 1});
  const auto inside = [&](float x, float y) {
    return InsideRoundedRect(x, y, x0, y0, x1, y1, radius);
  };
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      // Pixels wholly inside the cross that the rounded corners leave need no sampling.
      const float px = static_cast<float>(m.Left + x);
      const float py = static_cast<float>(m.Top + y);
      const bool inX = px >= x0 && px + 1 <= x1;
      const bool inY = py >= y0 && py + 1 <= y1;
      // Example with a 0..10 square and radius 2: pixel (5, 0) is solid through the vertical arm
      // of the cross. Pixel (0, 0) fails both tests and is sampled.
      const bool solid = (inX && py >= y0 + radius && py + 1 <= y1 - radius) ||
                         (inY && px >= x0 + radius && px + 1 <= x1 - radius);
      m.Coverage[static_cast<size_t>(y) * m.Width + x] =
          solid ? 1.0f : SampleCoverage(m.Left + x, m.Top + y, inside);
    }
  }
  return m;
}

// Returns zero outside the mask, so dilation can read past the mask's edges without indexing
// outside Coverage.
static float MaskAt(const Mask& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.Width || y >= m.Height) {
    return 0.0f;
  }
  return m.Coverage[static_cast<size_t>(y) * m.Width + x];
}

// The output grows by `radius` on every side. Output pixel (x, y) takes the largest input coverage
// within the disc around input (x − radius, y − radius).
Mask DilateMask(const Mask& m, int radius) {
  Mask out;
  out.Left = m.Left - radius;
  out.Top = m.Top - radius;
  out.Width = m.Width + 2 * radius;
  out.Height = m.Height + 2 * radius;
  out.Coverage.assign(static_cast<size_t>(out.Width) * out.Height, 0.0f);
  // A disc that keeps the diagonal corners rounded: (2, 1) belongs to radius 2, (2, 2) does not.
  const int reach = radius * radius + radius;
  for (int y = 0; y < out.Height; ++y) {
    for (int x = 0; x < out.Width; ++x) {
      float best = 0.0f;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          if (dx * dx + dy * dy <= reach) {
            best = std::max(best, MaskAt(m, x - radius + dx, y - radius + dy));
          }
        }
      }
      out.Coverage[static_cast<size_t>(y) * out.Width + x] = best;
    }
  }
  return out;
}

// The mask is taken by value and only its origin moves; coverage is untouched.
Mask ShiftMask(Mask m, int dx, int dy) {
  m.Left += dx;
  m.Top += dy;
  return m;
}

Box MaskInkBox(const Mask& m) {
  // Starts inverted, with X0 past the right edge and X1 before the left, so a mask with no ink
  // gives X1 < X0, an empty Box.
  Box b{m.Left + m.Width, m.Top + m.Height, m.Left - 1, m.Top - 1};
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      if (MaskAt(m, x, y) > 0.0f) {
        b.X0 = std::min(b.X0, m.Left + x);
        b.X1 = std::max(b.X1, m.Left + x);
        b.Y0 = std::min(b.Y0, m.Top + y);
        b.Y1 = std::max(b.Y1, m.Top + y);
      }
    }
  }
  return b;
}

// Coverage is the extra alpha factor for each pixel. Zero coverage leaves the pixel unchanged, and
// off-canvas pixels are clipped by BlendPixel.
void DrawMask(Canvas& c, const Mask& m, Colour col) {
  for (int y = 0; y < m.Height; ++y) {
    for (int x = 0; x < m.Width; ++x) {
      BlendPixel(c, m.Left + x, m.Top + y, col, MaskAt(m, x, y));
    }
  }
}

void FillRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour col) {
  DrawMask(c, RoundedRectMask(x0, y0, x1, y1, radius), col);
}

void FillBorderedRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius,
                             int border, Colour edge, Colour fill) {
  // Draws the outer shape in `edge`, then the inset shape in `fill` over it. With radius 6 and
  // border 2, the inner radius is 4, so the curves stay concentric. Because `fill` is blended, a
  // translucent fill shows the edge colour under it.
  FillRoundedRect(c, x0, y0, x1, y1, radius, edge);
  const float b = static_cast<float>(border);
  FillRoundedRect(c, x0 + b, y0 + b, x1 - b, y1 - b, std::max(0.0f, radius - b), fill);
}

void FillBevel(Canvas& c, int x0, int y0, int x1, int y1, Colour face, Colour hi, Colour lo,
               int width) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Within `width` of the border, a pixel nearer the top/left takes `hi`, otherwise `lo`. Ties
      // go to `lo`, so the top-right and bottom-left corner pixels are dark.
      const int toLight = std::min(x - x0, y - y0);
      const int toDark = std::min(x1 - x, y1 - y);
      Colour col = face;
      if (std::min(toLight, toDark) < width) {
        col = toLight < toDark ? hi : lo;
      }
      BlendPixel(c, x, y, col, 1.0f);
    }
  }
}

void FillHiddenColoursFromNearest(Canvas& c) {
  // Breadth-first from every visible pixel: each hidden pixel copies the first visible
  // neighbour that reaches it, which is a city-block nearest pixel.
  bool anyHidden = false;
  for (size_t i = 3; i < c.Px.size() && !anyHidden; i += 4) {
    anyHidden = c.Px[i] <= 0.0f;
  }
  // Nothing to do when every pixel is visible. A canvas with no visible pixel is also left alone,
  // because the queue starts empty.
  if (!anyHidden) {
    return;
  }
  std::vector<char> done(static_cast<size_t>(c.Width) * c.Height, 0);
  std::deque<std::pair<int, int>> queue;
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      if (c.Px[PixelIndex(c, x, y) + 3] > 0.0f) {
        done[static_cast<size_t>(y) * c.Width + x] = 1;
        queue.emplace_back(x, y);
      }
    }
  }
  const int dx[4] = {1, -1, 0, 0};
  const int dy[4] = {0, 0, 1, -1};
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const float* from = &c.Px[PixelIndex(c, x, y)];
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k];
      const int ny = y + dy[k];
      if (!InCanvas(c, nx, ny) || done[static_cast<size_t>(ny) * c.Width + nx]) {
        continue;
      }
      // Pixels are marked when queued rather than when popped, so each hidden pixel is written
      // exactly once.
      done[static_cast<size_t>(ny) * c.Width + nx] = 1;
      float* to = &c.Px[PixelIndex(c, nx, ny)];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      // Alpha stays 0, so only the hidden colour channels change. Filled pixels are queued too,
      // which lets the colour keep spreading.
      to[3] = 0.0f;
      queue.emplace_back(nx, ny);
    }
  }
}

// Builds a fresh canvas, so no source pixel is overwritten before it is read.
Canvas FlipHorizontal(const Canvas& c) {
  Canvas out = MakeCanvas(c.Width, c.Height);
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      SetPixel(out, c.Width - 1 - x, y, PixelAt(c, x, y));
    }
  }
  return out;
}

Canvas FlipVertical(const Canvas& c) {
  Canvas out = MakeCanvas(c.Width, c.Height);
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      SetPixel(out, x, c.Height - 1 - y, PixelAt(c, x, y));
    }
  }
  return out;
}

// Blends pixel by pixel, so parts of `src` outside `dst` are dropped, and opacity 0 changes
// nothing.
void Composite(Canvas& dst, const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.Height; ++y) {
    for (int x = 0; x < src.Width; ++x) {
      BlendPixel(dst, dx + x, dy + y, PixelAt(src, x, y), opacity);
    }
  }
}

// Clamps, then rounds to nearest with halves away from zero: 0.5 × 255 = 127.5 becomes 128.
static uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> ToRgba8(const Canvas& c) {
  std::vector<uint8_t> out(c.Px.size());
  for (size_t i = 0; i < c.Px.size(); ++i) {
    out[i] = ToByte(c.Px[i]);
  }
  return out;
}

// Copies only as many values as both hold; a short `rgba` leaves the rest transparent black.
Canvas FromRgba8(int width, int height, const std::vector<uint8_t>& rgba) {
  Canvas c = MakeCanvas(width, height);
  for (size_t i = 0; i < c.Px.size() && i < rgba.size(); ++i) {
    c.Px[i] = rgba[i] / 255.0f;
  }
  return c;
}
