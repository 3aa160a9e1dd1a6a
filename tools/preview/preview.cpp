// kumorin_preview IMAGEDIR OUTDIR: composes whole screens from the committed images for review.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "png_io.h"
#include "raster.h"

namespace {

// Images are keyed by file stem, filled once by LoadImages and read only through Image.
std::map<std::string, Canvas> Images;
// Image sets this when a name is missing, so main exits 1 even though every screen was still
// drawn.
bool AnyMissing = false;

const Canvas& Image(const std::string& name) {
  // This is static so the returned reference outlives the call. Callers get an empty canvas, and
  // drawing goes on.
  static const Canvas Empty;
  const auto it = Images.find(name);
  if (it == Images.end()) {
    std::fprintf(stderr, "kumorin_preview: no image %s\n", name.c_str());
    AnyMissing = true;
    return Empty;
  }
  return it->second;
}

// Reading stops at the first unreadable file and returns false; main then exits 1 before drawing.
bool LoadImages(const std::string& dir) {
  const char* names[] = {"block-face", "stage",      "block-clear", "line",   "cursor",  "s_setu",
                         "mshutter_L", "mshutter_R", "title",       "select", "select2", "manual",
                         "scoreboard", "shutter",    "shutter2",    "kousin", "zan",     "f_setu",
                         "m_setu",     "y_setu",     "sk",          "sk_c",   "Texit",   "Tscore",
                         "Tstart",     "fu",         "mu",          "ya",     "de",      "Z",
                         "number"};
  for (const char* name : names) {
    PngImage png;
    if (!ReadPng(dir + "/" + name + ".png", png)) {
      std::fprintf(stderr, "kumorin_preview: cannot read %s/%s.png\n", dir.c_str(), name);
      return false;
    }
    Images[name] = FromRgba8(png.Width, png.Height, png.Rgba);
  }
  return true;
}

// The back screen starts black and opaque, as the kit clears it every frame.
Canvas Screen() { return MakeFilledCanvas(640, 480, Hex(0x000000)); }

void Draw(Canvas& screen, const std::string& name, int x, int y, float opacity = 1.0f) {
  Composite(screen, Image(name), x, y, opacity);
}

// The strip holds 16×32 cells side by side, selected by 16 * digit, so digit 7 takes columns
// 112..127. A strip narrower than 160 px, such as the empty canvas of a missing image, draws
// nothing. The cell is copied out so Composite sees only one digit.
void DrawDigit(Canvas& screen, int digit, int x, int y) {
  const Canvas& digits = Image("number");
  if (digits.Width < 160) {
    return;
  }
  Canvas cell = MakeCanvas(16, 32);
  for (int cy = 0; cy < 32; ++cy) {
    for (int cx = 0; cx < 16; ++cx) {
      SetPixel(cell, cx, cy, PixelAt(digits, 16 * digit + cx, cy));
    }
  }
  Composite(screen, cell, x, y);
}

void DrawNumber(Canvas& screen, int value, int x, int y) {
  // Four digits are always drawn, with leading zeros: 700 shows as 0700. Digits above thousands
  // are dropped.
  const int digits[4] = {value / 1000 % 10, value / 100 % 10, value / 10 % 10, value % 10};
  for (int i = 0; i < 4; ++i) {
    DrawDigit(screen, digits[i], x + 16 * i, y);
  }
}

bool Save(const Canvas& screen, const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name + ".png";
  if (!WritePngRgba(path, screen.Width, screen.Height, ToRgba8(screen))) {
    std::fprintf(stderr, "kumorin_preview: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Row and Column count 32-px blocks, so {12, 4} lands at (128, 384).
struct Cell {
  int Row, Column;
};

// Landed blocks with a gap in every row, and a T piece rising from the bottom.
const std::vector<Cell> Landed = {{1, 2}, {1, 3},  {1, 4},  {1, 6},  {1, 7}, {1, 8}, {1, 9},
                                  {2, 2}, {2, 3},  {2, 4},  {2, 5},  {2, 6}, {2, 8}, {2, 9},
                                  {3, 3}, {3, 4},  {3, 5},  {3, 6},  {3, 7}, {3, 8}, {4, 5},
                                  {4, 6}, {12, 4}, {13, 4}, {13, 5}, {13, 6}};

// Items are drawn in order stage, badge, blocks, cleared rows, line, so each later item lies over
// the earlier ones. dangerLine is the line's y in pixels.
void DrawPlay(Canvas& screen, const std::string& badge, const std::vector<int>& clearedRows,
              int dangerLine) {
  Draw(screen, "stage", 0, 0);
  Draw(screen, badge, 464, 352);
  for (const Cell& cell : Landed) {
    Draw(screen, "block-face", 32 * cell.Column, 32 * cell.Row);
  }
  for (int row : clearedRows) {
    for (int k = 0; k < 20; ++k) {
      Draw(screen, "block-clear", 64, 32 * row);
    }
  }
  Draw(screen, "line", 14, dangerLine);
}

// The score digits sit at a fixed spot just below the badge at (464, 352).
void DrawScoreDigits(Canvas& screen, int score) { DrawNumber(screen, score, 480, 384); }

// Every table screen shows these five scores, highest first.
const int TableScores[5] = {900, 500, 400, 300, 200};

void DrawTable(Canvas& screen) {
  for (int i = 0; i < 5; ++i) {
    DrawNumber(screen, TableScores[i], 320, 192 + 32 * i);
  }
}

// A new score entering the table at `rank` (1..5), `frame` frames (1..32) into the animation: the
// rows from the rank down make room a pixel a frame, the old fifth drops 5 px a frame out of view
// and the new score slides in from the right 10 px a frame.
void DrawInsertFrame(Canvas& screen, int score, int rank, int frame) {
  Draw(screen, "scoreboard", 0, 0);
  DrawNumber(screen, score, 384, 64);
  for (int i = 0; i < 5; ++i) {
    int y = 192 + 32 * i;
    // i == 4 is tested first, so the fifth row drops 5 px a frame even when rank is 5. At frame 32
    // the moved rows are one full row (32 px) lower. The new score is then at x = 640 - 320 = 320
    // and y = 160 + 32 * rank, which is its table row.
    if (i == 4) {
      y += 5 * frame;
    } else if (i >= rank - 1) {
      y += frame;
    }
    DrawNumber(screen, TableScores[i], 320, y);
  }
  DrawNumber(screen, score, 640 - 10 * frame, 160 + 32 * rank);
}

// The slide from the results to the title at slide position x (840 down to 200), after a new
// score entered the table at `rank`.
void DrawSlideToTitleFrame(Canvas& screen, int score, int rank, int x) {
  // Every offset is relative to x. At x = 840 the scoreboard is at 0 and the title at 640. At x =
  // 200 the title is at 0 and the scoreboard at -640. The title items then match the title screens
  // in main: s_setu at 200, cursor at 192, Tstart at 160.
  Draw(screen, "scoreboard", x - 840, 0);
  Draw(screen, "kousin", x - 600, 416);
  Draw(screen, "title", x - 200, 0);
  Draw(screen, "cursor", x - 8, 288);
  Draw(screen, "s_setu", x, 224);
  Draw(screen, "Tstart", x - 40, 416);
  DrawNumber(screen, score, x - 456, 64);
  for (int i = 0; i < 5; ++i) {
    // Rows above the rank keep their score, the rank row gets the new score, and rows below move
    // down one, dropping the old fifth. Rank 2 with 700 gives 900, 700, 500, 400, 300.
    const int entered = i < rank - 1 ? TableScores[i] : i == rank - 1 ? score : TableScores[i - 1];
    DrawNumber(screen, entered, x - 520, 192 + 32 * i);
  }
}

void DrawResultsSmallShutters(Canvas& screen, int s, bool onStage) {
  if (onStage) {
    DrawPlay(screen, "fu", {}, 383);
  } else {
    Draw(screen, "scoreboard", 0, 0);
    DrawTable(screen);
  }
  // The pair moves in step: s = 222 puts them at 124 and 414, s = 318 at 220 and 318. The large
  // shutters, in the closed positions main uses for p = 480, are drawn after them.
  Draw(screen, "mshutter_L", s - 98, 157);
  Draw(screen, "mshutter_R", 636 - s, 157);
  Draw(screen, "shutter", 0, 0);
  Draw(screen, "shutter2", 0, 240);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kumorin_preview IMAGEDIR OUTDIR\n");
    return 2;
  }
  if (!LoadImages(argv[1])) {
    return 1;
  }
  const std::string out = argv[2];
  bool ok = true;
  // Save is evaluated before `&& ok`, so every screen is still written after an earlier failure.
  auto save = [&](const Canvas& screen, const std::string& name) {
    ok = Save(screen, out, name) && ok;
  };

  const char* labels[3] = {"Tstart", "Tscore", "Texit"};
  for (int i = 0; i < 3; ++i) {
    Canvas s = Screen();
    Draw(s, "title", 0, 0);
    Draw(s, "s_setu", 200, 224);
    Draw(s, labels[i], 160, 416);
    // The cursor steps 32 px per menu item.
    Draw(s, "cursor", 192, 288 + 32 * i);
    save(s, std::string("title_") + labels[i]);
  }
  for (int choice = 0; choice < 2; ++choice) {
    Canvas s = Screen();
    Draw(s, "title", 0, 0);
    Draw(s, "cursor", 192, 320);
    Draw(s, "s_setu", 200, 224);
    Draw(s, "Tscore", 160, 416);
    Draw(s, "sk", 160, 120);
    Draw(s, "cursor", 256, 248 + 32 * choice);
    save(s, choice == 0 ? "prompt_no" : "prompt_yes");
  }
  {
    Canvas s = Screen();
    Draw(s, "title", 0, 0);
    Draw(s, "cursor", 192, 320);
    Draw(s, "s_setu", 200, 224);
    Draw(s, "Tscore", 160, 416);
    Draw(s, "sk_c", 160, 120);
    save(s, "done_page");
  }
  for (int item = 0; item < 2; ++item) {
    Canvas s = Screen();
    Draw(s, "select2", 0, 0);
    Draw(s, "s_setu", 200, 128);
    Draw(s, "cursor", 224, 224 + 64 * item);
    save(s, item == 0 ? "start_menu_howto" : "start_menu_play");
  }
  const char* explanations[3] = {"f_setu", "m_setu", "y_setu"};
  for (int mode = 0; mode < 3; ++mode) {
    Canvas s = Screen();
    Draw(s, "select", 0, 0);
    Draw(s, "s_setu", 200, 96);
    Draw(s, explanations[mode], 160, 320);
    Draw(s, "cursor", 96, 192 + 32 * mode);
    save(s, std::string("mode_menu_") + explanations[mode]);
  }
  {
    Canvas s = Screen();
    Draw(s, "manual", 0, 0);
    save(s, "how_to_play");
  }
  {
    Canvas s = Screen();
    DrawPlay(s, "fu", {}, 383);
    DrawScoreDigits(s, 1200);
    save(s, "play_mode_f");
  }
  {
    Canvas s = Screen();
    DrawPlay(s, "mu", {5, 6}, 383);
    DrawScoreDigits(s, 3400);
    save(s, "play_mode_m_cleared_rows");
  }
  {
    Canvas s = Screen();
    DrawPlay(s, "ya", {}, 223);
    DrawScoreDigits(s, 5600);
    save(s, "play_mode_y_line_risen");
  }
  // p places the shutters: the upper one at p - 480, the lower at 720 - p. p = 480 closes them at
  // 0 and 240; p = 360 leaves them half open at -120 and 360.
  for (int p : {360, 480}) {
    Canvas s = Screen();
    DrawPlay(s, "fu", {}, 383);
    DrawScoreDigits(s, 1200);
    Draw(s, "shutter", 0, p - 480);
    Draw(s, "shutter2", 0, 720 - p);
    save(s, p == 480 ? "results1_closed" : "results1_half");
  }
  for (int sPos : {222, 270, 318}) {
    Canvas s = Screen();
    DrawResultsSmallShutters(s, sPos, true);
    save(s, "results2_stage_s" + std::to_string(sPos));
  }
  for (int sPos : {318, 270, 222}) {
    Canvas s = Screen();
    DrawResultsSmallShutters(s, sPos, false);
    save(s, "results6_table_s" + std::to_string(sPos));
  }
  // p = 240 puts the shutters at -240 and 480, both off the 480-px screen.
  for (int p : {360, 240}) {
    Canvas s = Screen();
    Draw(s, "scoreboard", 0, 0);
    DrawTable(s);
    Draw(s, "shutter", 0, p - 480);
    Draw(s, "shutter2", 0, 720 - p);
    save(s, p == 240 ? "results7_open" : "results7_half");
  }
  for (int record = 0; record < 2; ++record) {
    Canvas s = Screen();
    Draw(s, "scoreboard", 0, 0);
    // 1200 lies above the table's top score and 100 below its last.
    DrawNumber(s, record ? 1200 : 100, 384, 64);
    DrawTable(s);
    if (record) {
      Draw(s, "kousin", 240, 416);
    } else {
      Draw(s, "zan", 272, 416);
    }
    save(s, record ? "record_new" : "record_too_bad");
  }
  for (int frame : {8, 16, 24, 28, 32}) {
    Canvas s = Screen();
    DrawInsertFrame(s, 700, 2, frame);
    save(s, "record_insert_frame" + std::to_string(frame));
  }
  for (int x : {760, 600, 440}) {
    Canvas s = Screen();
    DrawSlideToTitleFrame(s, 700, 2, x);
    save(s, "record_slide_x" + std::to_string(x));
  }
  for (int blend : {255, 128}) {
    Canvas s = Screen();
    DrawPlay(s, "de", {}, 383);
    // 128 gives an opacity of about 0.502.
    Draw(s, "Z", 160, 384, blend / 255.0f);
    DrawScoreDigits(s, 700);
    save(s, "demo_z" + std::to_string(blend));
  }
  // Exit 0 only if every write succeeded and no image name was missing.
  return ok && !AnyMissing ? 0 : 1;
}
