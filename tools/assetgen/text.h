// Text set with FreeType in the DejaVu faces, as coverage masks with shadows and outlines.
#ifndef KUMORIN_TOOLS_ASSETGEN_TEXT_H
#define KUMORIN_TOOLS_ASSETGEN_TEXT_H

#include <string>
#include <vector>

#include "raster.h"

enum FontFace { FaceRegular, FaceBold, FaceMonoBold };

struct TextStyle {
  FontFace Face = FaceRegular;
  int Px = 16;  // em size in pixels
  Colour Fill;
  int Outline = 0;      // INK outline radius in px, 0 for none
  bool Shadow = false;  // 1-px INK drop shadow at (+1, +1)
  float XScale = 1.0f;  // horizontal squeeze applied by the rasteriser
};

// One run of a line that mixes styles, e.g. a key name followed by what it does.
struct TextRun {
  TextStyle Style;
  std::string Text;
  int GapAfter = 0;  // extra pixels after the run
};

bool LoadFonts(const std::string& fontDir);
void UnloadFonts();

int TextAdvance(const TextStyle& style, const std::string& utf8);
// The glyph coverage with the pen starting at (x, baseline).
Mask TextMask(const TextStyle& style, const std::string& utf8, int x, int baseline);
// The ink box of everything DrawText would paint, effects included.
Box TextInkBox(const TextStyle& style, const std::string& utf8, int x, int baseline);

// Each returns the ink box painted, effects included.
Box DrawText(Canvas& c, const TextStyle& style, const std::string& utf8, int x, int baseline);
Box DrawTextCentred(Canvas& c, const TextStyle& style, const std::string& utf8, float centreX,
                    int baseline);
Box DrawTextRight(Canvas& c, const TextStyle& style, const std::string& utf8, int right,
                  int baseline);
int RunsAdvance(const std::vector<TextRun>& runs);
Box DrawRuns(Canvas& c, const std::vector<TextRun>& runs, int x, int baseline);
Box DrawRunsCentred(Canvas& c, const std::vector<TextRun>& runs, float centreX, int baseline);

Box UniteBoxes(Box a, Box b);

#endif
