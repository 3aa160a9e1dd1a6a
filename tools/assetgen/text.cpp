// Text set with FreeType in the DejaVu faces, as coverage masks with shadows and outlines.
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

const Colour kInk = Hex(0x060A14);

FT_Library gLibrary = nullptr;
FT_Face gFaces[3] = {nullptr, nullptr, nullptr};

FT_Face FaceFor(const TextStyle& style) {
  FT_Face face = gFaces[static_cast<int>(style.face)];
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.px));
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(style.xScale * 65536.0f)), 0, 0, 0x10000};
  FT_Set_Transform(face, &matrix, nullptr);
  return face;
}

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
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
      continue;
    }
    const FT_GlyphSlot g = face->glyph;
    visit(g->bitmap, pen + g->bitmap_left, -g->bitmap_top);
    pen += static_cast<int>((g->advance.x + 32) >> 6);
  }
  return pen;
}

Mask EffectMask(const TextStyle& style, const Mask& glyphs) {
  if (style.outline > 0) {
    return DilateMask(glyphs, style.outline);
  }
  if (style.shadow) {
    return ShiftMask(glyphs, 1, 1);
  }
  return Mask{};
}

}  // namespace

bool LoadFonts(const std::string& fontDir) {
  if (FT_Init_FreeType(&gLibrary) != 0) {
    return false;
  }
  const char* files[3] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono-Bold.ttf"};
  for (int i = 0; i < 3; ++i) {
    const std::string path = fontDir + "/" + files[i];
    if (FT_New_Face(gLibrary, path.c_str(), 0, &gFaces[i]) != 0) {
      return false;
    }
  }
  return true;
}

void UnloadFonts() {
  for (FT_Face& face : gFaces) {
    if (face) {
      FT_Done_Face(face);
      face = nullptr;
    }
  }
  if (gLibrary) {
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
  }
}

int TextAdvance(const TextStyle& style, const std::string& utf8) {
  return LayOut(style, utf8, [](const FT_Bitmap&, int, int) {});
}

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
  m.left = x + ink.x0;
  m.top = baseline + ink.y0;
  m.width = any ? ink.x1 - ink.x0 + 1 : 0;
  m.height = any ? ink.y1 - ink.y0 + 1 : 0;
  m.a.assign(static_cast<size_t>(m.width) * m.height, 0.0f);
  LayOut(style, utf8, [&](const FT_Bitmap& bm, int left, int top) {
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int mx = left + static_cast<int>(col) - ink.x0;
        const int my = top + static_cast<int>(row) - ink.y0;
        float& dst = m.a[static_cast<size_t>(my) * m.width + mx];
        dst = std::max(dst, bm.buffer[row * bm.pitch + col] / 255.0f);
      }
    }
  });
  return m;
}

Box TextInkBox(const TextStyle& style, const std::string& utf8, int x, int baseline) {
  const Mask glyphs = TextMask(style, utf8, x, baseline);
  const Mask effect = EffectMask(style, glyphs);
  Box box = MaskInkBox(glyphs);
  if (effect.width > 0) {
    box = UniteBoxes(box, MaskInkBox(effect));
  }
  return box;
}

Box DrawText(Canvas& c, const TextStyle& style, const std::string& utf8, int x, int baseline) {
  const Mask glyphs = TextMask(style, utf8, x, baseline);
  const Mask effect = EffectMask(style, glyphs);
  Box box = MaskInkBox(glyphs);
  if (effect.width > 0) {
    DrawMask(c, effect, kInk);
    box = UniteBoxes(box, MaskInkBox(effect));
  }
  DrawMask(c, glyphs, style.colour);
  return box;
}

Box DrawTextCentred(Canvas& c, const TextStyle& style, const std::string& utf8, float centreX,
                    int baseline) {
  const int x = static_cast<int>(std::lround(centreX - TextAdvance(style, utf8) / 2.0f));
  return DrawText(c, style, utf8, x, baseline);
}

Box DrawTextRight(Canvas& c, const TextStyle& style, const std::string& utf8, int right,
                  int baseline) {
  return DrawText(c, style, utf8, right - TextAdvance(style, utf8), baseline);
}

int RunsAdvance(const std::vector<TextRun>& runs) {
  int total = 0;
  for (const TextRun& run : runs) {
    total += TextAdvance(run.style, run.text) + run.gapAfter;
  }
  return total;
}

Box DrawRuns(Canvas& c, const std::vector<TextRun>& runs, int x, int baseline) {
  Box box{0, 0, -1, -1};
  bool any = false;
  for (const TextRun& run : runs) {
    const Box b = DrawText(c, run.style, run.text, x, baseline);
    if (b.x1 >= b.x0) {
      box = any ? UniteBoxes(box, b) : b;
      any = true;
    }
    x += TextAdvance(run.style, run.text) + run.gapAfter;
  }
  return box;
}

Box DrawRunsCentred(Canvas& c, const std::vector<TextRun>& runs, float centreX, int baseline) {
  const int x = static_cast<int>(std::lround(centreX - RunsAdvance(runs) / 2.0f));
  return DrawRuns(c, runs, x, baseline);
}

Box UniteBoxes(Box a, Box b) {
  if (a.x1 < a.x0) {
    return b;
  }
  if (b.x1 < b.x0) {
    return a;
  }
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
