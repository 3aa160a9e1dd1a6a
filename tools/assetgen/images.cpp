// The game's 31 pictures and its window icon, drawn from flat colours, bevels and DejaVu text.
#include "images.h"

#include <algorithm>
#include <cmath>

#include "text.h"

namespace {

// The palette every picture draws from; each colour is shared by several helpers, so changing one
// recolours every image that uses it.
const Colour Ink = Hex(0x060A14);
const Colour Night = Hex(0x0E1424);
const Colour Night2 = Hex(0x1A2540);
const Colour Well = Hex(0x141C33);
const Colour WellLow = Hex(0x1B2A4A);
const Colour Grid = Hex(0x1E2A48);
const Colour Steel = Hex(0x56698F);
const Colour SteelHi = Hex(0x8EA2C8);
const Colour SteelLo = Hex(0x33405E);
const Colour Panel = Hex(0x1B2440);
const Colour PanelEdge = Hex(0x3E5A8C);
const Colour Text = Hex(0xF2F5FF);
const Colour TextDim = Hex(0x9AA8C8);
const Colour Accent = Hex(0xFFD34E);
const Colour AccentLight = Hex(0xFFF1B8);
const Colour Cyan = Hex(0x38C6E0);
const Colour CyanHi = Hex(0xA8F0FF);
const Colour CyanLo = Hex(0x1C7E95);
const Colour CyanEdge = Hex(0x0B3B47);
const Colour CyanGlint = Hex(0xE8FCFF);
const Colour Amber = Hex(0xE8A33A);
const Colour AmberHi = Hex(0xFFD58A);
const Colour AmberLo = Hex(0xA8701F);
const Colour AmberEdge = Hex(0x4A300C);
const Colour AmberHatch = Hex(0xC98A2A);
const Colour Danger = Hex(0xFF4D5E);
const Colour DangerDark = Hex(0x9E1F2C);
const Colour ModeF = Hex(0x4CC38A);
const Colour ModeM = Hex(0xF08A3C);
const Colour ModeY = Hex(0xB66BE0);
const Colour Shutter = Hex(0x4A5264);
const Colour ShutterHi = Hex(0x6F7A90);
const Colour ShutterLo = Hex(0x2C313D);
const Colour ShutterFrame = Hex(0x22262F);
const Colour Door = Hex(0x7C8699);
const Colour DoorHi = Hex(0xA3ADBF);
const Colour DoorLo = Hex(0x4D5567);
const Colour HazardY = Hex(0xFFC629);
const Colour HazardK = Hex(0x1A1C22);
const Colour Keycap = Hex(0xE6EAF2);
const Colour KeycapSide = Hex(0xA9B2C4);

// Drawn both by DrawLogo on the title screen and in the Stage header; CheckInk also reports
// problems under this text.
const char* const GameTitle = "KUMORIN2013";

// Which image is being drawn, so text that strays near an edge can be reported by name.
std::string CurrentFile;
// Points at the caller's list only while DrawImages runs. CheckInk and Digits push into it without
// a null check, so any helper that writes text must be reached from DrawImages.
std::vector<TextProblem>* TextProblems = nullptr;

// Both set no outline and no shadow, and leave the last field at 1.0f; Digits is the one place
// that builds a style with a different value there (0.70f).
TextStyle Bold(int px, Colour c) { return {FaceBold, px, c, 0, false, 1.0f}; }
TextStyle Regular(int px, Colour c) { return {FaceRegular, px, c, 0, false, 1.0f}; }
// Outlined and Shadowed take the style by value and return a changed copy, so they nest around
// Bold or Regular, as in Outlined(Bold(24, Accent), 2).
TextStyle Outlined(TextStyle s, int radius) {
  s.Outline = radius;
  return s;
}
TextStyle Shadowed(TextStyle s) {
  s.Shadow = true;
  return s;
}

// A box with X1 below X0 means nothing was inked (for example, empty text) and is skipped.
// Otherwise the text is reported if its ink comes within 2 px of any edge. On a 640-wide canvas,
// ink ending at x 637 passes and ink ending at x 638 is reported.
void CheckInk(const Canvas& c, Box ink, const std::string& text) {
  constexpr int Spare = 2;
  if (ink.X1 < ink.X0) {
    return;
  }
  if (ink.X0 < Spare || ink.Y0 < Spare || ink.X1 > c.Width - 1 - Spare ||
      ink.Y1 > c.Height - 1 - Spare) {
    TextProblems->push_back({CurrentFile, "\"" + text + "\" reaches the edge"});
  }
}

// The Write family always draws, then checks the ink box the draw returns; a report never stops or
// changes the drawing.
void Write(Canvas& c, const TextStyle& s, const std::string& t, int x, int baseline) {
  CheckInk(c, DrawText(c, s, t, x, baseline), t);
}
void WriteCentred(Canvas& c, const TextStyle& s, const std::string& t, float cx, int baseline) {
  CheckInk(c, DrawTextCentred(c, s, t, cx, baseline), t);
}
void WriteRight(Canvas& c, const TextStyle& s, const std::string& t, int right, int baseline) {
  CheckInk(c, DrawTextRight(c, s, t, right, baseline), t);
}
// A run list is reported under its first run's text, so a ControlsHint strip is named by its first
// run, "↑↓".
void WriteRunsCentred(Canvas& c, const std::vector<TextRun>& runs, float cx, int baseline) {
  CheckInk(c, DrawRunsCentred(c, runs, cx, baseline), runs.empty() ? "" : runs.front().Text);
}

// The 640×480 full-screen background that Stage, Title, the menus, Manual and Scoreboard all start
// from.
Canvas NightScreen() {
  Canvas c = MakeCanvas(640, 480);
  FillVerticalGradient(c, Night, Night2);
  return c;
}

// A board cell at any size: dark frame, light top-left and dark bottom-right bevels, a glint.
void DrawBlock(Canvas& c, int x, int y, int size) {
  // The bevel is 2 px for cells of 32 px or more and 1 px below that. The glint is a 4×4 square at
  // offset 7 for 32-px cells and a 2×2 square at offset 4 for 16–31 px cells. The window icon's
  // 8-px cells get no glint.
  const int bevel = size >= 32 ? 2 : 1;
  // The frame fills the whole square, and the bevel is inset by one pixel on every side, so a
  // one-pixel frame stays visible. For a 32-px cell at 0, the frame spans 0..31 and the bevel
  // 1..30.
  ReplaceRect(c, x, y, x + size - 1, y + size - 1, CyanEdge);
  FillBevel(c, x + 1, y + 1, x + size - 2, y + size - 2, Cyan, CyanHi, CyanLo, bevel);
  if (size >= 32) {
    FillRect(c, x + 7, y + 7, x + 10, y + 10, CyanGlint);
  } else if (size >= 16) {
    FillRect(c, x + 4, y + 4, x + 5, y + 5, CyanGlint);
  }
}

// Ink covers the whole square, but the bevel stops one pixel short on the right and bottom. This
// leaves a one-pixel dark seam between neighbouring bricks: for size 32 at x 0, the bevel spans
// 0..30 and column 31 stays Ink.
void DrawBrick(Canvas& c, int x, int y, int size) {
  const int bevel = size >= 32 ? 2 : 1;
  FillRect(c, x, y, x + size - 1, y + size - 1, Ink);
  FillBevel(c, x, y, x + size - 2, y + size - 2, Steel, SteelHi, SteelLo, bevel);
}

// Corners are inclusive here and get one added before the call. This matches the other
// FillBorderedRoundedRect calls, which pass the canvas size, such as 240 and 32, as the far
// corner.
void DrawPanelBox(Canvas& c, int x0, int y0, int x1, int y1, int border, Colour edge) {
  FillBorderedRoundedRect(c, x0, y0, x1 + 1, y1 + 1, 8, border, edge, Panel);
}

// Small pieces rising in the side margins, each cell trailing a faint streak below it.
struct MiniPiece {
  // Cells holds four (column, row) offsets in 16-px cells from X, Y.
  int X, Y;  // top-left of the piece's cell grid
  int Cells[4][2];
};

// All streaks are painted in a first pass and all blocks in a second, so no streak can be laid
// over another piece's block. Each cell trails 36 rows below it, in two 3-px columns. Alpha falls
// linearly from 0.22 on the left and 0.132 on the right. For example, k 18 gives 0.11 on the left,
// and k 35 gives about 0.006.
void DrawMiniPieces(Canvas& c, const std::vector<MiniPiece>& pieces) {
  for (const MiniPiece& p : pieces) {
    for (const auto& cell : p.Cells) {
      const int x = p.X + cell[0] * 16;
      const int y = p.Y + cell[1] * 16;
      for (int k = 0; k < 36; ++k) {
        const float fade = 0.22f * (1.0f - k / 36.0f);
        FillRect(c, x + 2, y + 16 + k, x + 4, y + 16 + k, WithAlpha(Cyan, fade));
        FillRect(c, x + 11, y + 16 + k, x + 13, y + 16 + k, WithAlpha(Cyan, fade * 0.6f));
      }
    }
  }
  for (const MiniPiece& p : pieces) {
    for (const auto& cell : p.Cells) {
      DrawBlock(c, p.X + cell[0] * 16, p.Y + cell[1] * 16, 16);
    }
  }
}

// Display text with an INK outline and a STEEL_LO drop shadow, for the big logo.
void DrawLogo(Canvas& c, int px, float cx, int baseline) {
  // The left edge comes from rounding the centre minus half the title's advance. The glyph mask is
  // grown by 2 px to form the outline. The shadow (outline shifted 3, 3) goes down first, then the
  // outline in Ink, then the glyphs, so each layer covers the one before it. The ink check uses
  // the union of the outline and its shifted copy, because the outline and shadow reach beyond the
  // glyphs' own ink.
  const TextStyle style = Bold(px, Accent);
  const int x = static_cast<int>(std::lround(cx - TextAdvance(style, GameTitle) / 2.0f));
  const Mask glyphs = TextMask(style, GameTitle, x, baseline);
  const Mask outline = DilateMask(glyphs, 2);
  DrawMask(c, ShiftMask(outline, 3, 3), SteelLo);
  DrawMask(c, outline, Ink);
  DrawMask(c, glyphs, Accent);
  CheckInk(c, UniteBoxes(MaskInkBox(outline), MaskInkBox(ShiftMask(outline, 3, 3))), GameTitle);
}

// Shared by ControlsPanel at 15 px and ResetPrompt at 14 px; only the size and the colour of the
// two words change, and the keys stay Accent.
std::vector<TextRun> ControlsHint(int px, Colour words) {
  return {{Bold(px, Accent), "↑↓", 6},
          {Regular(px, words), "Choose", 28},
          {Bold(px, Accent), "Z", 6},
          {Regular(px, words), "Confirm", 0}};
}

// ---- board pieces ----

Canvas BlockFace() {
  Canvas c = MakeCanvas(32, 32);
  DrawBlock(c, 0, 0, 32);
  return c;
}

Canvas BlockClear() {
  // The image is a 256-px bar with a one-pixel AmberEdge border. Diagonal hatching falls where (x
  // + y) % 12 < 3, giving 3-px stripes every 12 px. For example, on row 3, x 9..11 are hatched
  // because 12 % 12 is 0. The hatch covers rows 3..28 only, so the highlight and shadow bands
  // drawn afterwards on rows 1..2 and 29..30 stay plain.
  Canvas c = MakeFilledCanvas(256, 32, AmberEdge);
  ReplaceRect(c, 1, 1, 254, 30, Amber);
  for (int y = 3; y <= 28; ++y) {
    for (int x = 1; x <= 254; ++x) {
      if ((x + y) % 12 < 3) {
        SetPixel(c, x, y, AmberHatch);
      }
    }
  }
  // Dividers at x 32, 64, …, 224 split the bar into eight 32-px cells, the same size as
  // block-face.png.
  for (int k = 1; k <= 7; ++k) {
    ReplaceRect(c, 32 * k, 3, 32 * k, 28, Mix(Amber, AmberHatch, 0.7f));
  }
  ReplaceRect(c, 1, 1, 254, 2, AmberHi);
  ReplaceRect(c, 1, 29, 254, 30, AmberLo);
  return c;
}

Canvas DangerLineImage() {
  // 7x + 17y ≤ 119 is the half-plane below the line through (17, 0) and (0, 7), since both corners
  // give exactly 119. A pixel is an edge when the pixel to its right or below falls outside, or it
  // lies on column 0 or row 7. Each pixel is also mirrored to 355 − x, so the pennants sit at both
  // ends.
  Canvas c = MakeCanvas(356, 8);
  // Left pennant: triangle (0,0) (17,0) (0,7); a pixel is in when its centre is.
  auto inPennant = [](int x, int y) { return x >= 0 && y >= 0 && y <= 7 && x * 7 + y * 17 <= 119; };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 18; ++x) {
      if (!inPennant(x, y)) {
        continue;
      }
      const bool edge = !inPennant(x + 1, y) || !inPennant(x, y + 1) || x == 0 || y == 7;
      const Colour col = edge ? DangerDark : Danger;
      SetPixel(c, x, y, col);
      SetPixel(c, 355 - x, y, col);
    }
  }
  // Rows 0..1 are overwritten in Danger across the full width last, joining the two pennants with
  // a bar and replacing their top-row edge colour.
  ReplaceRect(c, 0, 0, 355, 1, Danger);
  return c;
}

// ---- play ----

Canvas Stage() {
  Canvas c = NightScreen();
  // The top row of ten bricks spans x 32..351. The side columns at x 32 and 320 run down rows
  // 1..14. This leaves the well interior at x 64..319, eight 32-px columns.
  for (int i = 0; i < 10; ++i) {
    DrawBrick(c, 32 + 32 * i, 0, 32);
  }
  for (int r = 1; r <= 14; ++r) {
    DrawBrick(c, 32, 32 * r, 32);
    DrawBrick(c, 320, 32 * r, 32);
  }
  for (int y = 32; y <= 479; ++y) {
    // t stays 0 down to y 415 and then rises linearly to 1 at y 479; for example, y 448 gives
    // 32/63 ≈ 0.51. Both the well fill and the grid darken toward WellLow over the last two rows.
    const float t = y < 416 ? 0.0f : (y - 416) / 63.0f;
    const Colour well = Mix(Well, WellLow, t);
    ReplaceRect(c, 64, y, 319, y, well);
    const Colour grid = Mix(Grid, Hex(0x26365C), t);
    // Seven vertical lines at x 96..288 separate the eight columns. Horizontal lines start at y
    // 64, the first row boundary below the top bricks at 0..31.
    for (int x = 96; x <= 288; x += 32) {
      SetPixel(c, x, y, grid);
    }
    if (y % 32 == 0 && y >= 64) {
      ReplaceRect(c, 64, y, 319, y, grid);
    }
  }
  // The header is centred at x 496, the middle of the right-hand area, which the CONTROLS panel
  // below spans from x 384 to 607.
  WriteCentred(c, Outlined(Bold(24, Accent), 2), GameTitle, 496, 52);

  DrawPanelBox(c, 384, 96, 607, 223, 2, PanelEdge);
  Write(c, Bold(15, TextDim), "CONTROLS", 400, 122);
  const char* keys[3] = {"← →", "↑", "Z"};
  const char* actions[3] = {"Move left / right", "Push up one row", "Turn clockwise"};
  for (int i = 0; i < 3; ++i) {
    Write(c, Bold(15, Accent), keys[i], 400, 152 + 26 * i);
    Write(c, Regular(15, Text), actions[i], 448, 152 + 26 * i);
  }

  // A short Danger bar beside the note uses the same colour as line.png, which is the line the
  // note refers to.
  ReplaceRect(c, 400, 262, 423, 263, Danger);
  Write(c, Regular(13, TextDim), "Nothing may lock below", 432, 266);
  Write(c, Regular(13, TextDim), "the red line.", 432, 284);

  // Only the caption is drawn, at the bottom; the box interior above it is left blank.
  DrawPanelBox(c, 448, 344, 575, 443, 2, PanelEdge);
  WriteCentred(c, Bold(12, TextDim), "SCORE", 512, 434);
  return c;
}

Canvas Badge(Colour fill, const std::string& label, bool dark) {
  Canvas c = MakeCanvas(96, 32);
  // The pill is an Ink shape one pixel larger than the fill, which gives a one-pixel dark rim. The
  // highlight is the fill moved 0.4 of the way toward white, clipped to {1, 3, 94, 4}, a two-row
  // band along the top of the inner shape.
  FillRoundedRect(c, 0, 2, 96, 30, 8, Ink);
  FillRoundedRect(c, 1, 3, 95, 29, 7, fill);
  const Colour hi = Mix(fill, Hex(0xFFFFFF), 0.4f);
  DrawMask(c,
           CoverageMask({1, 3, 94, 4},
                        [](float x, float y) { return InsideRoundedRect(x, y, 1, 3, 95, 29, 7); }),
           hi);
  // The dark variant puts unshadowed Ink text on a light fill (DEMO on Accent). The mode badges
  // use light text with a drop shadow on their tint.
  if (dark) {
    WriteCentred(c, Bold(16, Ink), label, 48, 22);
  } else {
    WriteCentred(c, Shadowed(Bold(16, Text)), label, 48, 22);
  }
  return c;
}

Canvas DemoPrompt() {
  Canvas c = MakeCanvas(64, 64);
  WriteCentred(c, Outlined(Bold(13, Text), 1), "PRESS", 32, 13);
  // The keycap is an Ink outline, then the side colour over the whole key, then a face that ends
  // at row 57. The four rows 58..61 of side colour below the face show the key's depth, and row 57
  // is darkened to mark the face's lower edge.
  FillRoundedRect(c, 12, 18, 52, 62, 5, Ink);
  FillRoundedRect(c, 13, 19, 51, 61, 4, KeycapSide);
  FillRoundedRect(c, 13, 19, 51, 57, 4, Keycap);
  ReplaceRect(c, 14, 57, 50, 57, Mix(KeycapSide, Ink, 0.5f));
  WriteCentred(c, Bold(26, Night), "Z", 32, 48);
  return c;
}

Canvas Digits() {
  Canvas c = MakeCanvas(160, 32);
  // Digits are drawn in the bold monospace face at 32 px, with the style's outline field set to 1
  // and its last field set to 0.70f.
  TextStyle style{FaceMonoBold, 32, Text, 1, false, 0.70f};
  for (int d = 0; d <= 9; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    // Each digit's ink is measured first so that it can be centred in its own 16-px cell. If a
    // digit's ink spans X0 2..X1 9 (width 8), digit 1 gets x = 16 + 4 − 2 = 18 and inks 20..27,
    // inside cell 16..31.
    const Box ink = TextInkBox(style, digit, 0, 27);
    const int width = ink.X1 - ink.X0 + 1;
    const int x = 16 * d + (16 - width) / 2 - ink.X0;
    const Box drawn = DrawText(c, style, digit, x, 27);
    // The digits bypass CheckInk. Instead, each is checked against its own cell, because a cell
    // edge lies inside the canvas where an edge check cannot see it.
    if (drawn.X0 < 16 * d || drawn.X1 > 16 * d + 15) {
      TextProblems->push_back({CurrentFile, "digit " + digit + " leaves its cell"});
    }
  }
  return c;
}

// ---- menus ----

Canvas Cursor() {
  Canvas c = MakeCanvas(32, 32);
  // The arrow points right, with its tip at (25.5, 16) and its back edge at x 8.5. Coverage is
  // sampled only over 4..28, and the one-pixel dilation drawn first in Ink becomes its outline.
  const float vx[3] = {8.5f, 8.5f, 25.5f};
  const float vy[3] = {7.5f, 24.5f, 16.0f};
  const Mask arrow =
      CoverageMask({4, 4, 28, 28}, [&](float x, float y) { return InsideTriangle(x, y, vx, vy); });
  DrawMask(c, DilateMask(arrow, 1), Ink);
  DrawMask(c, arrow, Accent);
  // The light edge: the part of the arrow within a pixel of its upper side.
  const float ex = vx[2] - vx[0];
  const float ey = vy[2] - vy[0];
  const float length = std::sqrt(ex * ex + ey * ey);
  DrawMask(c,
           CoverageMask({4, 4, 28, 28},
                        [&](float x, float y) {
                          // The cross product of (point − vertex 0) with the edge, divided by its
                          // length, is the perpendicular distance from the upper side. Vertex 0
                          // itself gives 0, and points up to 1.2 px inside get the light colour.
                          const float distance = ((x - vx[0]) * ey - (y - vy[0]) * ex) / length;
                          return InsideTriangle(x, y, vx, vy) && std::abs(distance) < 1.2f;
                        }),
           AccentLight);
  return c;
}

Canvas ControlsPanel() {
  Canvas c = MakeCanvas(240, 32);
  // A 240×32 panel holding the controls hint, centred at x 120 on baseline 21.
  FillBorderedRoundedRect(c, 0, 0, 240, 32, 8, 1, PanelEdge, Panel);
  WriteRunsCentred(c, ControlsHint(15, Text), 120, 21);
  return c;
}

Canvas Title() {
  Canvas c = NightScreen();
  // Eight pieces sit in the margins: four on the left between x 40 and 104, and four on the right
  // between x 512 and 576. This keeps them clear of the centred logo and the menu text at x 232.
  DrawMiniPieces(c, {{40, 176, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {104, 268, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
                     {40, 372, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                     {72, 14, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                     {512, 150, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
                     {560, 330, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {576, 6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
                     {528, 250, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}}});
  // The 48-px logo sits on baseline 120. DialogTop below depends on this baseline and on how far
  // the logo's outline and shadow reach.
  DrawLogo(c, 48, 320, 120);
  WriteCentred(c, Regular(16, TextDim), "a rising-block puzzle", 320, 156);
  const TextStyle item = Bold(22, Text);
  Write(c, item, "START", 232, 312);
  Write(c, item, "RESET SCORES", 232, 344);
  Write(c, item, "EXIT", 232, 376);
  return c;
}

// The same 320×32 label is used for the three menu hint images, and only the text changes.
Canvas ItemLabel(const std::string& text) {
  Canvas c = MakeCanvas(320, 32);
  FillBorderedRoundedRect(c, 0, 0, 320, 32, 8, 1, PanelEdge, Panel);
  WriteCentred(c, Regular(16, Text), text, 160, 21);
  return c;
}

Canvas StartMenu() {
  Canvas c = NightScreen();
  DrawMiniPieces(c, {{48, 200, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                     {88, 330, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {520, 120, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                     {560, 300, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}}});
  WriteCentred(c, Bold(32, Accent), "MENU", 320, 92);
  Write(c, Bold(22, Text), "HOW TO PLAY", 264, 248);
  Write(c, Regular(13, TextDim), "Read the rules first", 264, 274);
  Write(c, Bold(22, Text), "PLAY", 264, 312);
  Write(c, Regular(13, TextDim), "Choose a mode and start", 264, 338);
  return c;
}

// Lines[0] is the heading, Lines[1..3] the body and Lines[4] the scoring line, which is how
// ModeExplanation lays them out.
struct ModeText {
  Colour Tint;
  const char* Item;
  const char* Descriptor;
  const char* Lines[5];
};

// The order F, M, Y is used by index in DrawImages to pair each entry with f_setu/fu, m_setu/mu
// and y_setu/ya, so reordering this table renames those images' contents.
const ModeText Modes[3] = {
    {ModeF,
     "MODE F",
     "Normal",
     {"MODE F — NORMAL", "Pieces rise one row every second.",
      "A full row stays behind as an amber bar,", "so the well keeps getting shorter.",
      "1 / 2 / 3 rows: 100 / 400 / 900 points"}},
    {ModeM,
     "MODE M",
     "Fast",
     {"MODE M — FAST", "Pieces rise one row every 0.6 seconds.",
      "A full row stays behind as an amber bar,", "so the well keeps getting shorter.",
      "1 / 2 / 3 rows: 100 / 400 / 900 points"}},
    {ModeY,
     "MODE Y",
     "Rising line",
     {"MODE Y — RISING LINE", "Pieces rise one row every second.",
      "Full rows vanish, but the red danger", "line climbs to the top in about 90 s.",
      "1 / 2 / 3 rows: 100 / 300 / 600 points"}},
};

Canvas ModeMenu() {
  Canvas c = NightScreen();
  WriteCentred(c, Bold(32, Accent), "SELECT MODE", 320, 72);
  // Rows are 32 px apart from baseline 216, with the tinted item at x 136 and its descriptor at x
  // 248.
  for (int i = 0; i < 3; ++i) {
    Write(c, Bold(20, Modes[i].Tint), Modes[i].Item, 136, 216 + 32 * i);
    Write(c, Regular(15, TextDim), Modes[i].Descriptor, 248, 216 + 32 * i);
  }
  return c;
}

Canvas ModeExplanation(const ModeText& mode) {
  // The 320×128 box has a 2-px border in the mode's tint. Text baselines run 26 for the heading,
  // 50, 70 and 90 for the body, and 114 for the score line.
  Canvas c = MakeCanvas(320, 128);
  FillBorderedRoundedRect(c, 0, 0, 320, 128, 8, 2, mode.Tint, Panel);
  Write(c, Bold(16, mode.Tint), mode.Lines[0], 14, 26);
  for (int i = 1; i <= 3; ++i) {
    Write(c, Regular(14, Text), mode.Lines[i], 14, 30 + 20 * i);
  }
  Write(c, Regular(14, Accent), mode.Lines[4], 14, 114);
  return c;
}

Canvas Manual() {
  Canvas c = NightScreen();
  WriteCentred(c, Bold(32, Accent), "HOW TO PLAY", 320, 52);
  // A small well, 16-px cells; cell (r, c) sits at x 16c + 24, y 96 + 16r.
  for (int col = 1; col <= 10; ++col) {
    // Row 0 holds the top bricks at y 96, across columns 1..10, x 40..199. The side bricks at x 40
    // and 184 run down rows 1..14, leaving an interior of x 56..183 by y 112..335: eight columns
    // (2..9) by fourteen rows.
    DrawBrick(c, 16 * col + 24, 96, 16);
  }
  for (int r = 1; r <= 14; ++r) {
    DrawBrick(c, 40, 96 + 16 * r, 16);
    DrawBrick(c, 184, 96 + 16 * r, 16);
  }
  ReplaceRect(c, 56, 112, 183, 335, Well);
  for (int x = 72; x <= 168; x += 16) {
    ReplaceRect(c, x, 112, x, 335, Grid);
  }
  for (int y = 128; y <= 320; y += 16) {
    ReplaceRect(c, 56, y, 183, y, Grid);
  }
  // The landed rows 1..3 each leave gaps: column 6 in row 1, column 4 in row 2, and columns 7 and
  // 9 in row 3. None of them is full.
  const int landed[][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {1, 8}, {1, 9},
                           {2, 2}, {2, 3}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9},
                           {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 8}};
  for (const auto& cell : landed) {
    DrawBlock(c, 16 * cell[1] + 24, 96 + 16 * cell[0], 16);
  }
  // A T-shaped piece sits in rows 12..13, centred on column 5, x 104..119.
  const int piece[][2] = {{12, 5}, {13, 4}, {13, 5}, {13, 6}};
  for (const auto& cell : piece) {
    DrawBlock(c, 16 * cell[1] + 24, 96 + 16 * cell[0], 16);
  }
  // Up arrow over column 5, rows 9 to 11 (x 104..119, y 240..287).
  const float vx[3] = {104.0f, 120.0f, 112.0f};
  const float vy[3] = {254.0f, 254.0f, 241.0f};
  DrawMask(c,
           CoverageMask({100, 236, 124, 290},
                        [&](float x, float y) {
                          // The head's base is at y 254. The stem runs from y 253 to 281,
                          // overlapping the head by one row so that no gap shows, and it ends
                          // above the piece's top at y 288.
                          return InsideTriangle(x, y, vx, vy) ||
                                 (x >= 109 && x < 115 && y >= 253 && y < 282);
                        }),
           Accent);
  // The red line covers y 287..288, the boundary between rows 11 and 12, so the piece lies just
  // below it. It extends past both walls (x 40..199) to x 31..208.
  ReplaceRect(c, 31, 287, 208, 288, Danger);

  const TextStyle section = Bold(16, Accent);
  const TextStyle body = Regular(15, Text);
  Write(c, section, "RISING", 248, 100);
  Write(c, body, "Pieces appear at the bottom of the well", 248, 122);
  Write(c, body, "and rise one row at a time. A piece locks", 248, 142);
  Write(c, body, "as soon as it cannot rise any further.", 248, 162);
  Write(c, section, "CONTROLS", 248, 198);
  const char* keys[3] = {"← →", "↑", "Z"};
  const char* actions[3] = {"move left / right", "push up one row", "turn clockwise"};
  for (int i = 0; i < 3; ++i) {
    Write(c, Bold(15, Accent), keys[i], 248, 220 + 20 * i);
    Write(c, body, actions[i], 300, 220 + 20 * i);
  }
  Write(c, section, "SCORING", 248, 296);
  Write(c, body, "Fill all 8 cells of a row to score;", 248, 318);
  Write(c, body, "more rows at once score more.", 248, 338);
  Write(c, Bold(16, Danger), "GAME OVER", 248, 374);
  Write(c, body, "A block that locks below the red", 248, 396);
  Write(c, body, "danger line ends the game.", 248, 416);
  WriteRight(c, Bold(16, Accent), "Press Z", 616, 460);
  return c;
}

// The dialogs are drawn at y 120, the title logo's baseline; their box starts lower so that the
// logo's outline and shadow, which reach y 125, stay whole.
constexpr int DialogTop = 8;

Canvas DialogFrame() {
  Canvas c = MakeCanvas(320, 272);
  // The frame fills the 320×272 canvas from y DialogTop down, with 10-px corners and a 2-px Accent
  // border. ResetPrompt and ResetDone draw on top of this frame.
  FillBorderedRoundedRect(c, 0, DialogTop, 320, 272, 10, 2, Accent, Panel);
  return c;
}

Canvas ResetPrompt() {
  Canvas c = DialogFrame();
  WriteCentred(c, Bold(20, Accent), "RESET HIGH SCORES?", 160, 44);
  WriteCentred(c, Regular(14, Text), "The best five of all three modes", 160, 74);
  WriteCentred(c, Regular(14, Text), "go back to 500 400 300 200 100.", 160, 94);
  // NO sits above YES, one 32-px row apart, on the same x 136.
  Write(c, Bold(20, Text), "NO", 136, 152);
  Write(c, Bold(20, Danger), "YES", 136, 184);
  WriteRunsCentred(c, ControlsHint(14, TextDim), 160, 244);
  return c;
}

Canvas ResetDone() {
  Canvas c = DialogFrame();
  WriteCentred(c, Bold(20, Accent), "SCORES RESET", 160, 44);
  WriteCentred(c, Regular(14, Text), "All three tables now read", 160, 110);
  WriteCentred(c, Bold(16, Text), "500  400  300  200  100", 160, 140);
  WriteCentred(c, Regular(14, Accent), "Press any key", 160, 244);
  return c;
}

// ---- results ----

Canvas Scoreboard() {
  Canvas c = NightScreen();
  WriteCentred(c, Bold(32, Accent), "RESULTS", 320, 44);
  // The caption is right-aligned at x 368, just left of the small score box at x 376..456.
  WriteRight(c, Bold(20, Text), "YOUR SCORE", 368, 88);
  FillBorderedRoundedRect(c, 376, 60, 456, 100, 4, 1, PanelEdge, Panel);
  // The high-score panel spans x 222..413, y 160..351, with a 2-px edge. It is the same rectangle
  // that the two big shutters cut open below: the upper shutter opens x 222..413, y 160..239, and
  // the lower one opens y 0..111, which is 240..351 when placed at y 240.
  ReplaceRect(c, 222, 160, 413, 351, PanelEdge);
  ReplaceRect(c, 224, 162, 411, 349, Panel);
  WriteCentred(c, Bold(18, Accent), "HIGH SCORES", 318, 183);
  ReplaceRect(c, 232, 189, 403, 189, PanelEdge);
  const char* ranks[5] = {"1ST", "2ND", "3RD", "4TH", "5TH"};
  for (int i = 0; i < 5; ++i) {
    // Ranks are right-aligned at x 308, 32 px apart from baseline 216, leaving the panel to the
    // right of 308 empty.
    WriteRight(c, Bold(20, TextDim), ranks[i], 308, 216 + 32 * i);
  }
  // Bottom right, where no score passes: the old fifth score drops down the digit column to the
  // bottom edge and a new one slides in along its row from the right.
  WriteRight(c, Regular(13, TextDim), "Press any key", 616, 460);
  return c;
}

void DrawHazard(Canvas& c, int x0, int y0, int x1, int y1, int screenDy) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // The stripes are 12-px diagonal bands that alternate in colour. screenDy shifts the phase:
      // with 240, lower-plate row y matches upper-plate row y + 240, so the diagonals continue
      // across the seam when the plates touch.
      SetPixel(c, x, y, ((x + y + screenDy) / 12) % 2 == 0 ? HazardY : HazardK);
    }
  }
}

void DrawRivet(Canvas& c, int x, int y) {
  // The lit 4×4 square is drawn over a shadow square offset one pixel down and right, leaving a
  // one-pixel shadow L.
  ReplaceRect(c, x + 1, y + 1, x + 4, y + 4, ShutterLo);
  ReplaceRect(c, x, y, x + 3, y + 3, ShutterHi);
}

// The ribbed plate of a big shutter; ribs are lit from above on both halves.
void DrawShutterPlate(Canvas& c, int ribTop, int ribBottom) {
  // Each rib is 24 rows, lit on its top row and shaded on its bottom one. Only whole ribs are
  // drawn: rows 0..215 give ribs starting 0..192, and rows 24..239 give ribs starting 24..216,
  // nine each.
  for (int y = ribTop; y + 23 <= ribBottom; y += 24) {
    ReplaceRect(c, 0, y, 639, y, ShutterHi);
    ReplaceRect(c, 0, y + 23, 639, y + 23, ShutterLo);
  }
}

// The frame around the window that the two big shutters make where they meet: its sides from row
// top to row bottom, its six-row bar from barTop, and a lit line along litRow and on both sides.
void DrawShutterWindowFrame(Canvas& c, int top, int bottom, int barTop, int litRow) {
  // The bar and both sides are 6 px wide, from x 216..221 and 414..419. The lit line and lit sides
  // are drawn last so they sit on top of the frame colour.
  ReplaceRect(c, 216, barTop, 419, barTop + 5, ShutterFrame);
  ReplaceRect(c, 216, top, 221, bottom, ShutterFrame);
  ReplaceRect(c, 414, top, 419, bottom, ShutterFrame);
  ReplaceRect(c, 216, litRow, 419, litRow, ShutterHi);
  ReplaceRect(c, 216, top, 216, bottom, ShutterHi);
  ReplaceRect(c, 419, top, 419, bottom, ShutterHi);
}

Canvas UpperShutter() {
  Canvas c = MakeFilledCanvas(640, 240, Shutter);
  DrawShutterPlate(c, 0, 215);
  // Rivets go at y 12, 60, 108, 156 and 204 on both sides; the next one, at 252, would reach the
  // hazard band at 216.
  for (int y = 12; y + 4 < 216; y += 48) {
    DrawRivet(c, 12, y);
    DrawRivet(c, 624, y);
  }
  DrawHazard(c, 0, 216, 639, 238, 0);
  ReplaceRect(c, 0, 239, 639, 239, Ink);
  DrawShutterWindowFrame(c, 154, 239, 154, 154);
  // GAME OVER sits on baseline 100, above the window frame that starts at y 154.
  WriteCentred(c, Outlined(Bold(40, HazardY), 2), "GAME OVER", 320, 100);
  // The window interior inside the frame is made fully transparent last. This also clears the
  // hazard stripes and Ink line drawn across it earlier.
  ReplaceRect(c, 222, 160, 413, 239, WithAlpha(Shutter, 0.0f));
  return c;
}

Canvas LowerShutter() {
  Canvas c = MakeFilledCanvas(640, 240, Shutter);
  DrawShutterPlate(c, 24, 239);
  // The rivets mirror the upper plate, counting up from y 224: 224, 176, 128, 80 and 32.
  for (int y = 224; y > 24; y -= 48) {
    DrawRivet(c, 12, y);
    DrawRivet(c, 624, y);
  }
  DrawHazard(c, 0, 1, 639, 23, 240);
  ReplaceRect(c, 0, 0, 639, 0, Ink);
  // The frame's sides run from the top edge down to y 117, with its bar on rows 112..117. The
  // opening above it is cleared after the hazard band and top Ink line, so those vanish inside the
  // window.
  DrawShutterWindowFrame(c, 0, 117, 112, 117);
  ReplaceRect(c, 222, 0, 413, 111, WithAlpha(Shutter, 0.0f));
  return c;
}

Canvas SmallShutterLeft() {
  Canvas c = MakeFilledCanvas(98, 198, Door);
  // Six grooves at x 10, 22, …, 70, each a dark column followed by a lit one.
  for (int x = 10; x <= 70; x += 12) {
    ReplaceRect(c, x, 3, x, 194, DoorLo);
    ReplaceRect(c, x + 1, 3, x + 1, 194, DoorHi);
  }
  for (int y = 3; y <= 194; ++y) {
    for (int x = 90; x <= 97; ++x) {
      // Hazard stripes here are 8 px wide, on the 8 columns 90..97 at the door's meeting edge.
      SetPixel(c, x, y, ((x + y) / 8) % 2 == 0 ? HazardY : HazardK);
    }
  }
  ReplaceRect(c, 89, 3, 89, 194, DoorLo);
  // The handle is a 6×30 block at x 76..81, y 84..113, with a lit row under it at y 114.
  ReplaceRect(c, 76, 84, 81, 113, ShutterLo);
  ReplaceRect(c, 76, 114, 81, 114, DoorHi);
  // The top and bottom 3-row borders are drawn last, over the ends of the grooves and stripes.
  ReplaceRect(c, 0, 0, 97, 2, DoorLo);
  ReplaceRect(c, 0, 195, 97, 197, DoorLo);
  return c;
}

Canvas RecordLabel(const std::string& text, int width, int px, Colour colour, int baseline) {
  Canvas c = MakeCanvas(width, 32);
  // The label is centred at half the given width with a 2-px outline; the caller chooses the
  // width, size and baseline per label.
  WriteCentred(c, Outlined(Bold(px, colour), 2), text, width / 2.0f, baseline);
  return c;
}

}  // namespace

std::vector<ImageAsset> DrawImages(std::vector<TextProblem>& problems) {
  // The list is only borrowed for this call, and the pointer is cleared again at the end.
  TextProblems = &problems;
  std::vector<ImageAsset> images;
  // add only takes drawing functions with no arguments. Images that need arguments are drawn
  // inline, with CurrentFile set by hand first, so any text problem is still reported under the
  // right file name.
  auto add = [&](const std::string& file, Canvas (*draw)()) {
    CurrentFile = file;
    images.push_back({file, draw()});
  };
  add("block-face.png", BlockFace);
  add("stage.png", Stage);
  add("block-clear.png", BlockClear);
  add("line.png", DangerLineImage);
  add("cursor.png", Cursor);
  add("s_setu.png", ControlsPanel);
  CurrentFile = "mshutter_L.png";
  // The right door is the left one mirrored, so both images match pixel for pixel.
  const Canvas left = SmallShutterLeft();
  images.push_back({"mshutter_L.png", left});
  images.push_back({"mshutter_R.png", FlipHorizontal(left)});
  add("title.png", Title);
  add("select.png", ModeMenu);
  add("select2.png", StartMenu);
  add("manual.png", Manual);
  add("scoreboard.png", Scoreboard);
  add("shutter.png", UpperShutter);
  add("shutter2.png", LowerShutter);
  CurrentFile = "kousin.png";
  images.push_back({CurrentFile, RecordLabel("NEW RECORD!", 160, 18, Accent, 23)});
  CurrentFile = "zan.png";
  images.push_back({CurrentFile, RecordLabel("TOO BAD", 96, 17, TextDim, 22)});
  const char* explanations[3] = {"f_setu.png", "m_setu.png", "y_setu.png"};
  for (int i = 0; i < 3; ++i) {
    CurrentFile = explanations[i];
    images.push_back({CurrentFile, ModeExplanation(Modes[i])});
  }
  add("sk.png", ResetPrompt);
  add("sk_c.png", ResetDone);
  CurrentFile = "Texit.png";
  images.push_back({CurrentFile, ItemLabel("Quit the game")});
  CurrentFile = "Tscore.png";
  images.push_back({CurrentFile, ItemLabel("Reset all high scores")});
  CurrentFile = "Tstart.png";
  images.push_back({CurrentFile, ItemLabel("Start a new game")});
  const char* badges[3] = {"fu.png", "mu.png", "ya.png"};
  for (int i = 0; i < 3; ++i) {
    CurrentFile = badges[i];
    images.push_back({CurrentFile, Badge(Modes[i].Tint, Modes[i].Item, false)});
  }
  CurrentFile = "de.png";
  images.push_back({CurrentFile, Badge(Accent, "DEMO", true)});
  add("Z.png", DemoPrompt);
  add("number.png", Digits);
  // Runs on each finished picture only after all drawing is done, so it sees every image in its
  // final state.
  for (ImageAsset& image : images) {
    FillHiddenColoursFromNearest(image.Picture);
  }
  TextProblems = nullptr;
  return images;
}

Canvas DrawWindowIcon() {
  Canvas c = MakeCanvas(32, 32);
  FillBorderedRoundedRect(c, 0, 0, 32, 32, 6, 1, PanelEdge, Night);
  // Four 8-px blocks form a T: three across y 14 at x 4, 12 and 20, and one above the middle at y
  // 6. At this size DrawBlock draws no glint.
  const int cells[4][2] = {{4, 14}, {12, 14}, {20, 14}, {12, 6}};
  for (const auto& cell : cells) {
    DrawBlock(c, cell[0], cell[1], 8);
  }
  // A two-row Danger bar under the blocks; the icon writes no text, so it never touches
  // TextProblems.
  ReplaceRect(c, 3, 25, 28, 26, Danger);
  FillHiddenColoursFromNearest(c);
  return c;
}
