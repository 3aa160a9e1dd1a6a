// Text set with FreeType in the DejaVu faces, as coverage masks with shadows and outlines.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// Ink is the colour of every outline and shadow; DrawText paints it under the glyph fill.
const Colour Ink = Hex(0x060A14);

// The FreeType library and the three faces are shared by every text call. LoadFonts must succeed
// first, because FaceFor reads Faces[style.Face] without checking it. The faces sit in the order
// of the files in LoadFonts, which matches the FontFace enum: regular, bold, mono bold.
FT_Library FreeType = nullptr;
FT_Face Faces[3] = {nullptr, nullptr, nullptr};

// Size and transform are stored on the shared face, so they are set again on each call before any
// glyph loads. XScale goes in as 16.16 fixed point, e.g. 0.9 gives lround(58982.4) = 58982, while
// the vertical scale stays 0x10000 (1.0).
FT_Face FaceFor(const TextStyle& style) {
  FT_Face face = Faces[style.Face];
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.Px));
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(style.XScale * 65536.0f)), 0, 0, 0x10000};
  FT_Set_Transform(face, &matrix, nullptr);
  return face;
}

// The lead byte decides how many continuation bytes follow, and the input is not validated. For
// example C3 A9 has lead C3 ≥ C0, so extra = 1 and cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9. A
// sequence cut short at the end yields only the bits read so far.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = lead;
    if (lead >= 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    out.push_back(cp);
  }
  return out;
}

// Visits each glyph bitmap with its top-left in pen coordinates; returns the total advance.
template <typename Visit>
int LayOut(const TextStyle& style, const std::string& utf8, Visit visit) {
  FT_Face face = FaceFor(style);
  int pen = 0;
  for (char32_t cp : DecodeUtf8(utf8)) {
    // A character FreeType cannot load is skipped and adds no advance.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
      continue;
    }
    const FT_GlyphSlot g = face->glyph;
    // The top is passed as -bitmap_top so that y grows downward from the baseline.
    visit(g->bitmap, pen + g->bitmap_left, -g->bitmap_top);
    // The advance is 26.6 fixed point, and +32 before >> 6 rounds it to the nearest pixel: 600
    // becomes 632 >> 6 = 9.
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
  return pen;
}

// Outline wins over shadow when both are set. When neither is set an empty Mask comes back, and
// callers test its Width to skip it.
Mask EffectMask(const TextStyle& style, const Mask& glyphs) {
  if (style.Outline > 0) {
    return DilateMask(glyphs, style.Outline);
  }
  if (style.Shadow) {
    return ShiftMask(glyphs, 1, 1);
  }
  return Mask{};
}

}  // namespace

bool LoadFonts(const std::string& fontDir) {
  if (FT_Init_FreeType(&FreeType) != 0) {
    return false;
  }
  const char* files[3] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono-Bold.ttf"};
  for (int i = 0; i < 3; ++i) {
    const std::string path = fontDir + "/" + files[i];
    if (FT_New_Face(FreeType, path.c_str(), 0, &Faces[i]) != 0) {
      return false;
    }
  }
  return true;
}

// Faces are released before the library, and each handle is nulled so that a repeat call does
// nothing.
void UnloadFonts() {
  for (FT_Face& face : Faces) {
    if (face) {
      FT_Done_Face(face);
      face = nullptr;
    }
  }
  if (FreeType) {
    FT_Done_FreeType(FreeType);
    FreeType = nullptr;
  }
}

int TextAdvance(const TextStyle& style, const std::string& utf8) {
  // The no-op visitor still renders each glyph; only the pen total is kept.
  return LayOut(style, utf8, [](const FT_Bitmap&, int, int) {});
}

// The first pass unites the non-empty glyph boxes, relative to the pen. The second copies coverage
// into that box using max, so overlapping glyphs never sum above 1. Empty text gives a 0×0 mask at
// (x, baseline).
Mask TextMask(const TextStyle& style, const std::string& utf8, int x, int baseline) {
  Box ink{0, 0, -1, -1};
  bool any = false;
  LayOut(style, utf8, [&](const FT_Bitmap& bm, int left, int top) {
    if (bm.width == 0 || bm.rows == 0) {
      return;
    }
    const Box b{left, top, left + static_cast<int>(bm.width) - 1,
                top + static_cast<int>(bm.rows) - 1};
    ink = any ? UniteBoxes(ink, b) : b;
    any = true;
  });
  Mask m;
  // Example: a glyph with bitmap_left -1, drawn with x = 100, gives ink.X0 = -1 and Left = 99.
  m.Left = x + ink.X0;
  m.Top = baseline + ink.Y0;
  m.Width = any ? ink.X1 - ink.X0 + 1 : 0;
  m.Height = any ? ink.Y1 - ink.Y0 + 1 : 0;
  m.Coverage.assign(static_cast<size_t>(m.Width) * m.Height, 0.0f);
  LayOut(style, utf8, [&](const FT_Bitmap& bm, int left, int top) {
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int mx = left + static_cast<int>(col) - ink.X0;
        const int my = top + static_cast<int>(row) - ink.Y0;
        float& dst = m.Coverage[static_cast<size_t>(my) * m.Width + mx];
        // pitch is the stride of a bitmap row; 8-bit coverage is scaled to 0..1.
        dst = std::max(dst, bm.buffer[row * bm.pitch + col] / 255.0f);
      }
    }
  });
  return m;
}

// This builds the same masks as DrawText but paints nothing, so a layout can measure before
// drawing.
Box TextInkBox(const TextStyle& style, const std::string& utf8, int x, int baseline) {
  const Mask glyphs = TextMask(style, utf8, x, baseline);
  const Mask effect = EffectMask(style, glyphs);
  Box box = MaskInkBox(glyphs);
  if (effect.Width > 0) {
    box = UniteBoxes(box, MaskInkBox(effect));
  }
  return box;
}

Box DrawText(Canvas& c, const TextStyle& style, const std::string& utf8, int x, int baseline) {
  const Mask glyphs = TextMask(style, utf8, x, baseline);
  const Mask effect = EffectMask(style, glyphs);
  Box box = MaskInkBox(glyphs);
  if (effect.Width > 0) {
    // The effect goes down first so that the fill covers it.
    DrawMask(c, effect, Ink);
    box = UniteBoxes(box, MaskInkBox(effect));
  }
  DrawMask(c, glyphs, style.Fill);
  return box;
}

Box DrawTextCentred(Canvas& c, const TextStyle& style, const std::string& utf8, float centreX,
                    int baseline) {
  // Centring uses the pen advance, not the ink box: an advance of 41 at centreX 320 gives
  // lround(299.5) = 300.
  const int x = static_cast<int>(std::lround(centreX - TextAdvance(style, utf8) / 2.0f));
  return DrawText(c, style, utf8, x, baseline);
}

Box DrawTextRight(Canvas& c, const TextStyle& style, const std::string& utf8, int right,
                  int baseline) {
  // The pen ends exactly at `right`.
  return DrawText(c, style, utf8, right - TextAdvance(style, utf8), baseline);
}

int RunsAdvance(const std::vector<TextRun>& runs) {
  int total = 0;
  for (const TextRun& run : runs) {
    // The last run's GapAfter is counted too.
    total += TextAdvance(run.Style, run.Text) + run.GapAfter;
  }
  return total;
}

Box DrawRuns(Canvas& c, const std::vector<TextRun>& runs, int x, int baseline) {
  Box box{0, 0, -1, -1};
  bool any = false;
  for (const TextRun& run : runs) {
    const Box b = DrawText(c, run.Style, run.Text, x, baseline);
    // X1 < X0 marks an empty box. Such a run adds nothing to the box but still moves x along.
    if (b.X1 >= b.X0) {
      box = any ? UniteBoxes(box, b) : b;
      any = true;
    }
    x += TextAdvance(run.Style, run.Text) + run.GapAfter;
  }
  return box;
}

Box DrawRunsCentred(Canvas& c, const std::vector<TextRun>& runs, float centreX, int baseline) {
  const int x = static_cast<int>(std::lround(centreX - RunsAdvance(runs) / 2.0f));
  return DrawRuns(c, runs, x, baseline);
}

// An empty box (X1 < X0) is the identity, so starting from {0, 0, -1, -1} works.
Box UniteBoxes(Box a, Box b) {
  if (a.X1 < a.X0) {
    return b;
  }
  if (b.X1 < b.X0) {
    return a;
  }
  return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}
