// Float RGBA canvases, coverage masks and the shape primitives the asset tools draw with.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <deque>

Colour Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

Colour Mix(Colour from, Colour to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Colour WithAlpha(Colour c, float alpha) {
  c.a = alpha;
  return c;
}

Canvas MakeCanvas(int width, int height) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.px.assign(static_cast<size_t>(width) * height * 4, 0.0f);
  return c;
}

Canvas MakeFilledCanvas(int width, int height, Colour col) {
  Canvas c = MakeCanvas(width, height);
  ReplaceRect(c, 0, 0, width - 1, height - 1, col);
  return c;
}

static bool InCanvas(const Canvas& c, int x, int y) {
  return x >= 0 && y >= 0 && x < c.width && y < c.height;
}

static size_t PixelIndex(const Canvas& c, int x, int y) {
  return (static_cast<size_t>(y) * c.width + x) * 4;
}

Colour PixelAt(const Canvas& c, int x, int y) {
  const float* p = &c.px[PixelIndex(c, x, y)];
  return {p[0], p[1], p[2], p[3]};
}

void SetPixel(Canvas& c, int x, int y, Colour col) {
  if (!InCanvas(c, x, y)) {
    return;
  }
  float* p = &c.px[PixelIndex(c, x, y)];
  p[0] = col.r;
  p[1] = col.g;
  p[2] = col.b;
  p[3] = col.a;
}

void BlendPixel(Canvas& c, int x, int y, Colour col, float coverage) {
  if (!InCanvas(c, x, y)) {
    return;
  }
  const float sa = std::clamp(col.a * coverage, 0.0f, 1.0f);
  if (sa <= 0.0f) {
    return;
  }
  float* p = &c.px[PixelIndex(c, x, y)];
  const float da = p[3];
  const float keep = da * (1.0f - sa);
  const float outA = sa + keep;
  p[0] = (col.r * sa + p[0] * keep) / outA;
  p[1] = (col.g * sa + p[1] * keep) / outA;
  p[2] = (col.b * sa + p[2] * keep) / outA;
  p[3] = outA;
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      BlendPixel(c, x, y, col, 1.0f);
    }
  }
}

void ReplaceRect(Canvas& c, int x0, int y0, int x1, int y1, Colour col) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      SetPixel(c, x, y, col);
    }
  }
}

void FillVerticalGradient(Canvas& c, Colour top, Colour bottom) {
  for (int y = 0; y < c.height; ++y) {
    const float t = c.height > 1 ? static_cast<float>(y) / (c.height - 1) : 0.0f;
    ReplaceRect(c, 0, y, c.width - 1, y, Mix(top, bottom, t));
  }
}

static constexpr int kSamples = 4;

static float SampleCoverage(int px, int py, const std::function<bool(float, float)>& inside) {
  int hits = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      hits += inside(px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples) ? 1 : 0;
    }
  }
  return hits / float(kSamples * kSamples);
}

static Mask EmptyMask(Box bounds) {
  Mask m;
  m.left = bounds.x0;
  m.top = bounds.y0;
  m.width = std::max(0, bounds.x1 - bounds.x0 + 1);
  m.height = std::max(0, bounds.y1 - bounds.y0 + 1);
  m.a.assign(static_cast<size_t>(m.width) * m.height, 0.0f);
  return m;
}

Mask CoverageMask(Box bounds, const std::function<bool(float, float)>& inside) {
  Mask m = EmptyMask(bounds);
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      m.a[static_cast<size_t>(y) * m.width + x] = SampleCoverage(m.left + x, m.top + y, inside);
    }
  }
  return m;
}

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

Mask RoundedRectMask(float x0, float y0, float x1, float y1, float radius) {
  Mask m = EmptyMask({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                      static_cast<int>(std::ceil(x1)) - 1, static_cast<int>(std::ceil(y1)) - 1});
  const auto inside = [&](float x, float y) {
    return InsideRoundedRect(x, y, x0, y0, x1, y1, radius);
  };
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      // Pixels wholly inside the cross that the rounded corners leave need no sampling.
      const float px = static_cast<float>(m.left + x);
      const float py = static_cast<float>(m.top + y);
      const bool inX = px >= x0 && px + 1 <= x1;
      const bool inY = py >= y0 && py + 1 <= y1;
      const bool solid = (inX && py >= y0 + radius && py + 1 <= y1 - radius) ||
                         (inY && px >= x0 + radius && px + 1 <= x1 - radius);
      m.a[static_cast<size_t>(y) * m.width + x] =
          solid ? 1.0f : SampleCoverage(m.left + x, m.top + y, inside);
    }
  }
  return m;
}

static float MaskAt(const Mask& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) {
    return 0.0f;
  }
  return m.a[static_cast<size_t>(y) * m.width + x];
}

Mask DilateMask(const Mask& m, int radius) {
  Mask out;
  out.left = m.left - radius;
  out.top = m.top - radius;
  out.width = m.width + 2 * radius;
  out.height = m.height + 2 * radius;
  out.a.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
  // A disc that keeps the diagonal corners rounded: (2, 1) belongs to radius 2, (2, 2) does not.
  const int reach = radius * radius + radius;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float best = 0.0f;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          if (dx * dx + dy * dy <= reach) {
            best = std::max(best, MaskAt(m, x - radius + dx, y - radius + dy));
          }
        }
      }
      out.a[static_cast<size_t>(y) * out.width + x] = best;
    }
  }
  return out;
}

Mask ShiftMask(Mask m, int dx, int dy) {
  m.left += dx;
  m.top += dy;
  return m;
}

Box MaskInkBox(const Mask& m) {
  Box b{m.left + m.width, m.top + m.height, m.left - 1, m.top - 1};
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (MaskAt(m, x, y) > 0.0f) {
        b.x0 = std::min(b.x0, m.left + x);
        b.x1 = std::max(b.x1, m.left + x);
        b.y0 = std::min(b.y0, m.top + y);
        b.y1 = std::max(b.y1, m.top + y);
      }
    }
  }
  return b;
}

void DrawMask(Canvas& c, const Mask& m, Colour col) {
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      BlendPixel(c, m.left + x, m.top + y, col, MaskAt(m, x, y));
    }
  }
}

void FillRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour col) {
  DrawMask(c, RoundedRectMask(x0, y0, x1, y1, radius), col);
}

void FillBorderedRoundedRect(Canvas& c, float x0, float y0, float x1, float y1, float radius,
                             int border, Colour edge, Colour fill) {
  FillRoundedRect(c, x0, y0, x1, y1, radius, edge);
  const float b = static_cast<float>(border);
  FillRoundedRect(c, x0 + b, y0 + b, x1 - b, y1 - b, std::max(0.0f, radius - b), fill);
}

void FillBevel(Canvas& c, int x0, int y0, int x1, int y1, Colour face, Colour hi, Colour lo,
               int width) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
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
  for (size_t i = 3; i < c.px.size() && !anyHidden; i += 4) {
    anyHidden = c.px[i] <= 0.0f;
  }
  if (!anyHidden) {
    return;
  }
  std::vector<char> done(static_cast<size_t>(c.width) * c.height, 0);
  std::deque<std::pair<int, int>> queue;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.px[PixelIndex(c, x, y) + 3] > 0.0f) {
        done[static_cast<size_t>(y) * c.width + x] = 1;
        queue.emplace_back(x, y);
      }
    }
  }
  const int dx[4] = {1, -1, 0, 0};
  const int dy[4] = {0, 0, 1, -1};
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const float* from = &c.px[PixelIndex(c, x, y)];
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k];
      const int ny = y + dy[k];
      if (!InCanvas(c, nx, ny) || done[static_cast<size_t>(ny) * c.width + nx]) {
        continue;
      }
      done[static_cast<size_t>(ny) * c.width + nx] = 1;
      float* to = &c.px[PixelIndex(c, nx, ny)];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0.0f;
      queue.emplace_back(nx, ny);
    }
  }
}

Canvas FlipHorizontal(const Canvas& c) {
  Canvas out = MakeCanvas(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      SetPixel(out, c.width - 1 - x, y, PixelAt(c, x, y));
    }
  }
  return out;
}

Canvas FlipVertical(const Canvas& c) {
  Canvas out = MakeCanvas(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      SetPixel(out, x, c.height - 1 - y, PixelAt(c, x, y));
    }
  }
  return out;
}

void Composite(Canvas& dst, const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      BlendPixel(dst, dx + x, dy + y, PixelAt(src, x, y), opacity);
    }
  }
}

static uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> ToRgba8(const Canvas& c) {
  std::vector<uint8_t> out(c.px.size());
  for (size_t i = 0; i < c.px.size(); ++i) {
    out[i] = ToByte(c.px[i]);
  }
  return out;
}

Canvas FromRgba8(int width, int height, const std::vector<uint8_t>& rgba) {
  Canvas c = MakeCanvas(width, height);
  for (size_t i = 0; i < c.px.size() && i < rgba.size(); ++i) {
    c.px[i] = rgba[i] / 255.0f;
  }
  return c;
}
