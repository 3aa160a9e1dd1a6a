// The game's 31 pictures and its window icon, drawn from flat colours, bevels and DejaVu text.
#include "images.h"

#include <algorithm>
#include <cmath>

#include "text.h"

namespace {

const Colour kInk = Hex(0x060A14);
const Colour kNight = Hex(0x0E1424);
const Colour kNight2 = Hex(0x1A2540);
const Colour kWell = Hex(0x141C33);
const Colour kWellLow = Hex(0x1B2A4A);
const Colour kGrid = Hex(0x1E2A48);
const Colour kSteel = Hex(0x56698F);
const Colour kSteelHi = Hex(0x8EA2C8);
const Colour kSteelLo = Hex(0x33405E);
const Colour kPanel = Hex(0x1B2440);
const Colour kPanelEdge = Hex(0x3E5A8C);
const Colour kText = Hex(0xF2F5FF);
const Colour kTextDim = Hex(0x9AA8C8);
const Colour kAccent = Hex(0xFFD34E);
const Colour kAccentLight = Hex(0xFFF1B8);
const Colour kCyan = Hex(0x38C6E0);
const Colour kCyanHi = Hex(0xA8F0FF);
const Colour kCyanLo = Hex(0x1C7E95);
const Colour kCyanEdge = Hex(0x0B3B47);
const Colour kCyanGlint = Hex(0xE8FCFF);
const Colour kAmber = Hex(0xE8A33A);
const Colour kAmberHi = Hex(0xFFD58A);
const Colour kAmberLo = Hex(0xA8701F);
const Colour kAmberEdge = Hex(0x4A300C);
const Colour kAmberHatch = Hex(0xC98A2A);
const Colour kDanger = Hex(0xFF4D5E);
const Colour kDangerDark = Hex(0x9E1F2C);
const Colour kModeF = Hex(0x4CC38A);
const Colour kModeM = Hex(0xF08A3C);
const Colour kModeY = Hex(0xB66BE0);
const Colour kShutter = Hex(0x4A5264);
const Colour kShutterHi = Hex(0x6F7A90);
const Colour kShutterLo = Hex(0x2C313D);
const Colour kShutterFrame = Hex(0x22262F);
const Colour kDoor = Hex(0x7C8699);
const Colour kDoorHi = Hex(0xA3ADBF);
const Colour kDoorLo = Hex(0x4D5567);
const Colour kHazardY = Hex(0xFFC629);
const Colour kHazardK = Hex(0x1A1C22);
const Colour kKeycap = Hex(0xE6EAF2);
const Colour kKeycapSide = Hex(0xA9B2C4);

const char* const kGameTitle = "KUMORIN2013";

// Which image is being drawn, so text that strays near an edge can be reported by name.
std::string gFile;
std::vector<TextProblem>* gProblems = nullptr;

TextStyle Bold(int px, Colour c) { return {FontFace::Bold, px, c, 0, false, 1.0f}; }
TextStyle Regular(int px, Colour c) { return {FontFace::Regular, px, c, 0, false, 1.0f}; }
TextStyle Outlined(TextStyle s, int radius) {
  s.outline = radius;
  return s;
}
TextStyle Shadowed(TextStyle s) {
  s.shadow = true;
  return s;
}

void CheckInk(const Canvas& c, Box ink, const std::string& text) {
  constexpr int kSpare = 2;
  if (ink.x1 < ink.x0) {
    return;
  }
  if (ink.x0 < kSpare || ink.y0 < kSpare || ink.x1 > c.width - 1 - kSpare ||
      ink.y1 > c.height - 1 - kSpare) {
    gProblems->push_back({gFile, "\"" + text + "\" reaches the edge"});
  }
}

void Text(Canvas& c, const TextStyle& s, const std::string& t, int x, int baseline) {
  CheckInk(c, DrawText(c, s, t, x, baseline), t);
}
void TextCentred(Canvas& c, const TextStyle& s, const std::string& t, float cx, int baseline) {
  CheckInk(c, DrawTextCentred(c, s, t, cx, baseline), t);
}
void TextRight(Canvas& c, const TextStyle& s, const std::string& t, int right, int baseline) {
  CheckInk(c, DrawTextRight(c, s, t, right, baseline), t);
}
void RunsCentred(Canvas& c, const std::vector<TextRun>& runs, float cx, int baseline) {
  CheckInk(c, DrawRunsCentred(c, runs, cx, baseline), runs.empty() ? "" : runs.front().text);
}

Canvas NightScreen() {
  Canvas c = MakeCanvas(640, 480);
  FillVerticalGradient(c, kNight, kNight2);
  return c;
}

// A board cell at any size: dark frame, light top-left and dark bottom-right bevels, a glint.
void DrawBlock(Canvas& c, int x, int y, int size) {
  const int bevel = size >= 32 ? 2 : 1;
  ReplaceRect(c, x, y, x + size - 1, y + size - 1, kCyanEdge);
  FillBevel(c, x + 1, y + 1, x + size - 2, y + size - 2, kCyan, kCyanHi, kCyanLo, bevel);
  if (size >= 32) {
    FillRect(c, x + 7, y + 7, x + 10, y + 10, kCyanGlint);
  } else if (size >= 16) {
    FillRect(c, x + 4, y + 4, x + 5, y + 5, kCyanGlint);
  }
}

void DrawBrick(Canvas& c, int x, int y, int size) {
  const int bevel = size >= 32 ? 2 : 1;
  FillRect(c, x, y, x + size - 1, y + size - 1, kInk);
  FillBevel(c, x, y, x + size - 2, y + size - 2, kSteel, kSteelHi, kSteelLo, bevel);
}

void DrawPanelBox(Canvas& c, int x0, int y0, int x1, int y1, int border, Colour edge) {
  FillBorderedRoundedRect(c, x0, y0, x1 + 1, y1 + 1, 8, border, edge, kPanel);
}

// Small pieces rising in the side margins, each cell trailing a faint streak below it.
struct MiniPiece {
  int x, y;  // top-left of the piece's cell grid
  int cells[4][2];
};

void DrawMiniPieces(Canvas& c, const std::vector<MiniPiece>& pieces) {
  for (const MiniPiece& p : pieces) {
    for (const auto& cell : p.cells) {
      const int x = p.x + cell[0] * 16;
      const int y = p.y + cell[1] * 16;
      for (int k = 0; k < 36; ++k) {
        const float fade = 0.22f * (1.0f - k / 36.0f);
        FillRect(c, x + 2, y + 16 + k, x + 4, y + 16 + k, WithAlpha(kCyan, fade));
        FillRect(c, x + 11, y + 16 + k, x + 13, y + 16 + k, WithAlpha(kCyan, fade * 0.6f));
      }
    }
  }
  for (const MiniPiece& p : pieces) {
    for (const auto& cell : p.cells) {
      DrawBlock(c, p.x + cell[0] * 16, p.y + cell[1] * 16, 16);
    }
  }
}

// Display text with an INK outline and a STEEL_LO drop shadow, for the big logo.
void DrawLogo(Canvas& c, int px, float cx, int baseline) {
  const TextStyle style = Bold(px, kAccent);
  const int x = static_cast<int>(std::lround(cx - TextAdvance(style, kGameTitle) / 2.0f));
  const Mask glyphs = TextMask(style, kGameTitle, x, baseline);
  const Mask outline = DilateMask(glyphs, 2);
  DrawMask(c, ShiftMask(outline, 3, 3), kSteelLo);
  DrawMask(c, outline, kInk);
  DrawMask(c, glyphs, kAccent);
  CheckInk(c, UniteBoxes(MaskInkBox(outline), MaskInkBox(ShiftMask(outline, 3, 3))), kGameTitle);
}

std::vector<TextRun> ControlsHint(int px, Colour words) {
  return {{Bold(px, kAccent), "↑↓", 6},
          {Regular(px, words), "Choose", 28},
          {Bold(px, kAccent), "Z", 6},
          {Regular(px, words), "Confirm", 0}};
}

// ---- board pieces ----

Canvas BlockFace() {
  Canvas c = MakeCanvas(32, 32);
  DrawBlock(c, 0, 0, 32);
  return c;
}

Canvas BlockClear() {
  Canvas c = MakeFilledCanvas(256, 32, kAmberEdge);
  ReplaceRect(c, 1, 1, 254, 30, kAmber);
  for (int y = 3; y <= 28; ++y) {
    for (int x = 1; x <= 254; ++x) {
      if ((x + y) % 12 < 3) {
        SetPixel(c, x, y, kAmberHatch);
      }
    }
  }
  for (int k = 1; k <= 7; ++k) {
    ReplaceRect(c, 32 * k, 3, 32 * k, 28, Mix(kAmber, kAmberHatch, 0.7f));
  }
  ReplaceRect(c, 1, 1, 254, 2, kAmberHi);
  ReplaceRect(c, 1, 29, 254, 30, kAmberLo);
  return c;
}

Canvas DangerLineImage() {
  Canvas c = MakeCanvas(356, 8);
  // Left pennant: triangle (0,0) (17,0) (0,7); a pixel is in when its centre is.
  auto inPennant = [](int x, int y) { return x >= 0 && y >= 0 && y <= 7 && x * 7 + y * 17 <= 119; };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 18; ++x) {
      if (!inPennant(x, y)) {
        continue;
      }
      const bool edge = !inPennant(x + 1, y) || !inPennant(x, y + 1) || x == 0 || y == 7;
      const Colour col = edge ? kDangerDark : kDanger;
      SetPixel(c, x, y, col);
      SetPixel(c, 355 - x, y, col);
    }
  }
  ReplaceRect(c, 0, 0, 355, 1, kDanger);
  return c;
}

// ---- play ----

Canvas Stage() {
  Canvas c = NightScreen();
  for (int i = 0; i < 10; ++i) {
    DrawBrick(c, 32 + 32 * i, 0, 32);
  }
  for (int r = 1; r <= 14; ++r) {
    DrawBrick(c, 32, 32 * r, 32);
    DrawBrick(c, 320, 32 * r, 32);
  }
  for (int y = 32; y <= 479; ++y) {
    const float t = y < 416 ? 0.0f : (y - 416) / 63.0f;
    const Colour well = Mix(kWell, kWellLow, t);
    ReplaceRect(c, 64, y, 319, y, well);
    const Colour grid = Mix(kGrid, Hex(0x26365C), t);
    for (int x = 96; x <= 288; x += 32) {
      SetPixel(c, x, y, grid);
    }
    if (y % 32 == 0 && y >= 64) {
      ReplaceRect(c, 64, y, 319, y, grid);
    }
  }
  TextCentred(c, Outlined(Bold(24, kAccent), 2), kGameTitle, 496, 52);

  DrawPanelBox(c, 384, 96, 607, 223, 2, kPanelEdge);
  Text(c, Bold(15, kTextDim), "CONTROLS", 400, 122);
  const char* keys[3] = {"← →", "↑", "Z"};
  const char* actions[3] = {"Move left / right", "Push up one row", "Turn clockwise"};
  for (int i = 0; i < 3; ++i) {
    Text(c, Bold(15, kAccent), keys[i], 400, 152 + 26 * i);
    Text(c, Regular(15, kText), actions[i], 448, 152 + 26 * i);
  }

  ReplaceRect(c, 400, 262, 423, 263, kDanger);
  Text(c, Regular(13, kTextDim), "Nothing may lock below", 432, 266);
  Text(c, Regular(13, kTextDim), "the red line.", 432, 284);

  DrawPanelBox(c, 448, 344, 575, 443, 2, kPanelEdge);
  TextCentred(c, Bold(12, kTextDim), "SCORE", 512, 434);
  return c;
}

Canvas Badge(Colour fill, const std::string& label, bool dark) {
  Canvas c = MakeCanvas(96, 32);
  FillRoundedRect(c, 0, 2, 96, 30, 8, kInk);
  FillRoundedRect(c, 1, 3, 95, 29, 7, fill);
  const Colour hi = Mix(fill, Hex(0xFFFFFF), 0.4f);
  DrawMask(c,
           CoverageMask({1, 3, 94, 4},
                        [](float x, float y) { return InsideRoundedRect(x, y, 1, 3, 95, 29, 7); }),
           hi);
  if (dark) {
    TextCentred(c, Bold(16, kInk), label, 48, 22);
  } else {
    TextCentred(c, Shadowed(Bold(16, kText)), label, 48, 22);
  }
  return c;
}

Canvas DemoPrompt() {
  Canvas c = MakeCanvas(64, 64);
  TextCentred(c, Outlined(Bold(13, kText), 1), "PRESS", 32, 13);
  FillRoundedRect(c, 12, 18, 52, 62, 5, kInk);
  FillRoundedRect(c, 13, 19, 51, 61, 4, kKeycapSide);
  FillRoundedRect(c, 13, 19, 51, 57, 4, kKeycap);
  ReplaceRect(c, 14, 57, 50, 57, Mix(kKeycapSide, kInk, 0.5f));
  TextCentred(c, Bold(26, kNight), "Z", 32, 48);
  return c;
}

Canvas Digits() {
  Canvas c = MakeCanvas(160, 32);
  TextStyle style{FontFace::MonoBold, 32, kText, 1, false, 0.70f};
  for (int d = 0; d <= 9; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    const Box ink = TextInkBox(style, digit, 0, 27);
    const int width = ink.x1 - ink.x0 + 1;
    const int x = 16 * d + (16 - width) / 2 - ink.x0;
    const Box drawn = DrawText(c, style, digit, x, 27);
    if (drawn.x0 < 16 * d || drawn.x1 > 16 * d + 15) {
      gProblems->push_back({gFile, "digit " + digit + " leaves its cell"});
    }
  }
  return c;
}

// ---- menus ----

Canvas Cursor() {
  Canvas c = MakeCanvas(32, 32);
  const float vx[3] = {8.5f, 8.5f, 25.5f};
  const float vy[3] = {7.5f, 24.5f, 16.0f};
  const Mask arrow =
      CoverageMask({4, 4, 28, 28}, [&](float x, float y) { return InsideTriangle(x, y, vx, vy); });
  DrawMask(c, DilateMask(arrow, 1), kInk);
  DrawMask(c, arrow, kAccent);
  // The light edge: the part of the arrow within a pixel of its upper side.
  const float ex = vx[2] - vx[0];
  const float ey = vy[2] - vy[0];
  const float length = std::sqrt(ex * ex + ey * ey);
  DrawMask(c,
           CoverageMask({4, 4, 28, 28},
                        [&](float x, float y) {
                          const float distance = ((x - vx[0]) * ey - (y - vy[0]) * ex) / length;
                          return InsideTriangle(x, y, vx, vy) && std::abs(distance) < 1.2f;
                        }),
           kAccentLight);
  return c;
}

Canvas ControlsPanel() {
  Canvas c = MakeCanvas(240, 32);
  FillBorderedRoundedRect(c, 0, 0, 240, 32, 8, 1, kPanelEdge, kPanel);
  RunsCentred(c, ControlsHint(15, kText), 120, 21);
  return c;
}

Canvas Title() {
  Canvas c = NightScreen();
  DrawMiniPieces(c, {{40, 176, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {104, 268, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
                     {40, 372, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                     {72, 14, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                     {512, 150, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
                     {560, 330, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {576, 6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
                     {528, 250, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}}});
  DrawLogo(c, 48, 320, 120);
  TextCentred(c, Regular(16, kTextDim), "a rising-block puzzle", 320, 156);
  const TextStyle item = Bold(22, kText);
  Text(c, item, "START", 232, 312);
  Text(c, item, "RESET SCORES", 232, 344);
  Text(c, item, "EXIT", 232, 376);
  return c;
}

Canvas ItemLabel(const std::string& text) {
  Canvas c = MakeCanvas(320, 32);
  FillBorderedRoundedRect(c, 0, 0, 320, 32, 8, 1, kPanelEdge, kPanel);
  TextCentred(c, Regular(16, kText), text, 160, 21);
  return c;
}

Canvas StartMenu() {
  Canvas c = NightScreen();
  DrawMiniPieces(c, {{48, 200, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                     {88, 330, {{0, 1}, {1, 1}, {2, 1}, {1, 0}}},
                     {520, 120, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                     {560, 300, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}}});
  TextCentred(c, Bold(32, kAccent), "MENU", 320, 92);
  Text(c, Bold(22, kText), "HOW TO PLAY", 264, 248);
  Text(c, Regular(13, kTextDim), "Read the rules first", 264, 274);
  Text(c, Bold(22, kText), "PLAY", 264, 312);
  Text(c, Regular(13, kTextDim), "Choose a mode and start", 264, 338);
  return c;
}

struct ModeText {
  Colour colour;
  const char* item;
  const char* descriptor;
  const char* lines[5];
};

const ModeText kModes[3] = {
    {kModeF,
     "MODE F",
     "Normal",
     {"MODE F — NORMAL", "Pieces rise one row every second.",
      "A full row stays behind as an amber bar,", "so the well keeps getting shorter.",
      "1 / 2 / 3 rows: 100 / 400 / 900 points"}},
    {kModeM,
     "MODE M",
     "Fast",
     {"MODE M — FAST", "Pieces rise one row every 0.6 seconds.",
      "A full row stays behind as an amber bar,", "so the well keeps getting shorter.",
      "1 / 2 / 3 rows: 100 / 400 / 900 points"}},
    {kModeY,
     "MODE Y",
     "Rising line",
     {"MODE Y — RISING LINE", "Pieces rise one row every second.",
      "Full rows vanish, but the red danger", "line climbs to the top in about 90 s.",
      "1 / 2 / 3 rows: 100 / 300 / 600 points"}},
};

Canvas ModeMenu() {
  Canvas c = NightScreen();
  TextCentred(c, Bold(32, kAccent), "SELECT MODE", 320, 72);
  for (int i = 0; i < 3; ++i) {
    Text(c, Bold(20, kModes[i].colour), kModes[i].item, 136, 216 + 32 * i);
    Text(c, Regular(15, kTextDim), kModes[i].descriptor, 248, 216 + 32 * i);
  }
  return c;
}

Canvas ModeExplanation(const ModeText& mode) {
  Canvas c = MakeCanvas(320, 128);
  FillBorderedRoundedRect(c, 0, 0, 320, 128, 8, 2, mode.colour, kPanel);
  Text(c, Bold(16, mode.colour), mode.lines[0], 14, 26);
  for (int i = 1; i <= 3; ++i) {
    Text(c, Regular(14, kText), mode.lines[i], 14, 30 + 20 * i);
  }
  Text(c, Regular(14, kAccent), mode.lines[4], 14, 114);
  return c;
}

Canvas Manual() {
  Canvas c = NightScreen();
  TextCentred(c, Bold(32, kAccent), "HOW TO PLAY", 320, 52);
  // A small well, 16-px cells; cell (r, c) sits at x 16c + 24, y 96 + 16r.
  for (int col = 1; col <= 10; ++col) {
    DrawBrick(c, 16 * col + 24, 96, 16);
  }
  for (int r = 1; r <= 14; ++r) {
    DrawBrick(c, 40, 96 + 16 * r, 16);
    DrawBrick(c, 184, 96 + 16 * r, 16);
  }
  ReplaceRect(c, 56, 112, 183, 335, kWell);
  for (int x = 72; x <= 168; x += 16) {
    ReplaceRect(c, x, 112, x, 335, kGrid);
  }
  for (int y = 128; y <= 320; y += 16) {
    ReplaceRect(c, 56, y, 183, y, kGrid);
  }
  const int landed[][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {1, 8}, {1, 9},
                           {2, 2}, {2, 3}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9},
                           {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 8}};
  for (const auto& cell : landed) {
    DrawBlock(c, 16 * cell[1] + 24, 96 + 16 * cell[0], 16);
  }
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
                          return InsideTriangle(x, y, vx, vy) ||
                                 (x >= 109 && x < 115 && y >= 253 && y < 282);
                        }),
           kAccent);
  ReplaceRect(c, 31, 287, 208, 288, kDanger);

  const TextStyle section = Bold(16, kAccent);
  const TextStyle body = Regular(15, kText);
  Text(c, section, "RISING", 248, 100);
  Text(c, body, "Pieces appear at the bottom of the well", 248, 122);
  Text(c, body, "and rise one row at a time. A piece locks", 248, 142);
  Text(c, body, "as soon as it cannot rise any further.", 248, 162);
  Text(c, section, "CONTROLS", 248, 198);
  const char* keys[3] = {"← →", "↑", "Z"};
  const char* actions[3] = {"move left / right", "push up one row", "turn clockwise"};
  for (int i = 0; i < 3; ++i) {
    Text(c, Bold(15, kAccent), keys[i], 248, 220 + 20 * i);
    Text(c, body, actions[i], 300, 220 + 20 * i);
  }
  Text(c, section, "SCORING", 248, 296);
  Text(c, body, "Fill all 8 cells of a row to score;", 248, 318);
  Text(c, body, "more rows at once score more.", 248, 338);
  Text(c, Bold(16, kDanger), "GAME OVER", 248, 374);
  Text(c, body, "A block that locks below the red", 248, 396);
  Text(c, body, "danger line ends the game.", 248, 416);
  TextRight(c, Bold(16, kAccent), "Press Z", 616, 460);
  return c;
}

Canvas DialogFrame() {
  Canvas c = MakeCanvas(320, 272);
  FillBorderedRoundedRect(c, 0, 0, 320, 272, 10, 2, kAccent, kPanel);
  return c;
}

Canvas ResetPrompt() {
  Canvas c = DialogFrame();
  TextCentred(c, Bold(20, kAccent), "RESET HIGH SCORES?", 160, 44);
  TextCentred(c, Regular(14, kText), "The best five of all three modes", 160, 74);
  TextCentred(c, Regular(14, kText), "go back to 500 400 300 200 100.", 160, 94);
  Text(c, Bold(20, kText), "NO", 136, 152);
  Text(c, Bold(20, kDanger), "YES", 136, 184);
  RunsCentred(c, ControlsHint(14, kTextDim), 160, 244);
  return c;
}

Canvas ResetDone() {
  Canvas c = DialogFrame();
  TextCentred(c, Bold(20, kAccent), "SCORES RESET", 160, 44);
  TextCentred(c, Regular(14, kText), "All three tables now read", 160, 110);
  TextCentred(c, Bold(16, kText), "500  400  300  200  100", 160, 140);
  TextCentred(c, Regular(14, kAccent), "Press any key", 160, 244);
  return c;
}

// ---- results ----

Canvas Scoreboard() {
  Canvas c = NightScreen();
  TextCentred(c, Bold(32, kAccent), "RESULTS", 320, 44);
  TextRight(c, Bold(20, kText), "YOUR SCORE", 368, 88);
  FillBorderedRoundedRect(c, 376, 60, 456, 100, 4, 1, kPanelEdge, kPanel);
  ReplaceRect(c, 222, 160, 413, 351, kPanelEdge);
  ReplaceRect(c, 224, 162, 411, 349, kPanel);
  TextCentred(c, Bold(18, kAccent), "HIGH SCORES", 318, 183);
  ReplaceRect(c, 232, 189, 403, 189, kPanelEdge);
  const char* ranks[5] = {"1ST", "2ND", "3RD", "4TH", "5TH"};
  for (int i = 0; i < 5; ++i) {
    TextRight(c, Bold(20, kTextDim), ranks[i], 308, 216 + 32 * i);
  }
  TextCentred(c, Regular(13, kTextDim), "Press any key", 320, 470);
  return c;
}

void DrawHazard(Canvas& c, int x0, int y0, int x1, int y1, int screenDy) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      SetPixel(c, x, y, ((x + y + screenDy) / 12) % 2 == 0 ? kHazardY : kHazardK);
    }
  }
}

void DrawRivet(Canvas& c, int x, int y) {
  ReplaceRect(c, x + 1, y + 1, x + 4, y + 4, kShutterLo);
  ReplaceRect(c, x, y, x + 3, y + 3, kShutterHi);
}

// The ribbed plate of a big shutter; ribs are lit from above on both halves.
void DrawShutterPlate(Canvas& c, int ribTop, int ribBottom) {
  for (int y = ribTop; y + 23 <= ribBottom; y += 24) {
    ReplaceRect(c, 0, y, 639, y, kShutterHi);
    ReplaceRect(c, 0, y + 23, 639, y + 23, kShutterLo);
  }
}

Canvas UpperShutter() {
  Canvas c = MakeFilledCanvas(640, 240, kShutter);
  DrawShutterPlate(c, 0, 215);
  for (int y = 12; y + 4 < 216; y += 48) {
    DrawRivet(c, 12, y);
    DrawRivet(c, 624, y);
  }
  DrawHazard(c, 0, 216, 639, 238, 0);
  ReplaceRect(c, 0, 239, 639, 239, kInk);
  ReplaceRect(c, 216, 154, 419, 159, kShutterFrame);
  ReplaceRect(c, 216, 154, 221, 239, kShutterFrame);
  ReplaceRect(c, 414, 154, 419, 239, kShutterFrame);
  ReplaceRect(c, 216, 154, 419, 154, kShutterHi);
  ReplaceRect(c, 216, 154, 216, 239, kShutterHi);
  ReplaceRect(c, 419, 154, 419, 239, kShutterHi);
  TextCentred(c, Outlined(Bold(40, kHazardY), 2), "GAME OVER", 320, 100);
  ReplaceRect(c, 222, 160, 413, 239, WithAlpha(kShutter, 0.0f));
  return c;
}

Canvas LowerShutter() {
  Canvas c = MakeFilledCanvas(640, 240, kShutter);
  DrawShutterPlate(c, 24, 239);
  for (int y = 224; y > 24; y -= 48) {
    DrawRivet(c, 12, y);
    DrawRivet(c, 624, y);
  }
  DrawHazard(c, 0, 1, 639, 23, 240);
  ReplaceRect(c, 0, 0, 639, 0, kInk);
  ReplaceRect(c, 216, 112, 419, 117, kShutterFrame);
  ReplaceRect(c, 216, 0, 221, 117, kShutterFrame);
  ReplaceRect(c, 414, 0, 419, 117, kShutterFrame);
  ReplaceRect(c, 216, 117, 419, 117, kShutterHi);
  ReplaceRect(c, 216, 0, 216, 117, kShutterHi);
  ReplaceRect(c, 419, 0, 419, 117, kShutterHi);
  ReplaceRect(c, 222, 0, 413, 111, WithAlpha(kShutter, 0.0f));
  return c;
}

Canvas SmallShutterLeft() {
  Canvas c = MakeFilledCanvas(98, 198, kDoor);
  for (int x = 10; x <= 70; x += 12) {
    ReplaceRect(c, x, 3, x, 194, kDoorLo);
    ReplaceRect(c, x + 1, 3, x + 1, 194, kDoorHi);
  }
  for (int y = 3; y <= 194; ++y) {
    for (int x = 90; x <= 97; ++x) {
      SetPixel(c, x, y, ((x + y) / 8) % 2 == 0 ? kHazardY : kHazardK);
    }
  }
  ReplaceRect(c, 89, 3, 89, 194, kDoorLo);
  ReplaceRect(c, 76, 84, 81, 113, kShutterLo);
  ReplaceRect(c, 76, 114, 81, 114, kDoorHi);
  ReplaceRect(c, 0, 0, 97, 2, kDoorLo);
  ReplaceRect(c, 0, 195, 97, 197, kDoorLo);
  return c;
}

Canvas RecordLabel(const std::string& text, int width, int px, Colour colour, int baseline) {
  Canvas c = MakeCanvas(width, 32);
  TextCentred(c, Outlined(Bold(px, colour), 2), text, width / 2.0f, baseline);
  return c;
}

}  // namespace

std::vector<ImageAsset> DrawImages(std::vector<TextProblem>& problems) {
  gProblems = &problems;
  std::vector<ImageAsset> images;
  auto add = [&](const std::string& file, Canvas (*draw)()) {
    gFile = file;
    images.push_back({file, draw()});
  };
  add("block-face.png", BlockFace);
  add("stage.png", Stage);
  add("block-clear.png", BlockClear);
  add("line.png", DangerLineImage);
  add("cursor.png", Cursor);
  add("s_setu.png", ControlsPanel);
  gFile = "mshutter_L.png";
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
  gFile = "kousin.png";
  images.push_back({gFile, RecordLabel("NEW RECORD!", 160, 18, kAccent, 23)});
  gFile = "zan.png";
  images.push_back({gFile, RecordLabel("TOO BAD", 96, 17, kTextDim, 22)});
  const char* explanations[3] = {"f_setu.png", "m_setu.png", "y_setu.png"};
  for (int i = 0; i < 3; ++i) {
    gFile = explanations[i];
    images.push_back({gFile, ModeExplanation(kModes[i])});
  }
  add("sk.png", ResetPrompt);
  add("sk_c.png", ResetDone);
  gFile = "Texit.png";
  images.push_back({gFile, ItemLabel("Quit the game")});
  gFile = "Tscore.png";
  images.push_back({gFile, ItemLabel("Reset all high scores")});
  gFile = "Tstart.png";
  images.push_back({gFile, ItemLabel("Start a new game")});
  const char* badges[3] = {"fu.png", "mu.png", "ya.png"};
  for (int i = 0; i < 3; ++i) {
    gFile = badges[i];
    images.push_back({gFile, Badge(kModes[i].colour, kModes[i].item, false)});
  }
  gFile = "de.png";
  images.push_back({gFile, Badge(kAccent, "DEMO", true)});
  add("Z.png", DemoPrompt);
  add("number.png", Digits);
  for (ImageAsset& image : images) {
    FillHiddenColoursFromNearest(image.canvas);
  }
  gProblems = nullptr;
  return images;
}

Canvas DrawWindowIcon() {
  Canvas c = MakeCanvas(32, 32);
  FillBorderedRoundedRect(c, 0, 0, 32, 32, 6, 1, kPanelEdge, kNight);
  const int cells[4][2] = {{4, 14}, {12, 14}, {20, 14}, {12, 6}};
  for (const auto& cell : cells) {
    DrawBlock(c, cell[0], cell[1], 8);
  }
  ReplaceRect(c, 3, 25, 28, 26, kDanger);
  FillHiddenColoursFromNearest(c);
  return c;
}
