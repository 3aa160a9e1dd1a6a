// Results screen: shutter stages, pause, table, insert animation, presses, save, slide and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/file_steps.h"
#include "tests/scripted_kit.h"

namespace {

// The two big shutter pieces move up and down in stages 1 and 7. The small left and right pieces
// move sideways in stages 2 and 6, drawn over the big ones held closed.
const char* const Shutter = "image/shutter.png";
const char* const Shutter2 = "image/shutter2.png";
const char* const SmallLeft = "image/mshutter_L.png";
const char* const SmallRight = "image/mshutter_R.png";
// Each stage's first frame is expected to start one of these: the first for stages 1 and 7, the
// second for stages 2 and 6.
const char* const GoroSound = "sound/goro05.wav";
const char* const DoorSound = "sound/se_hibikinomori_se_door02.wav";

// Names one cell of the number sheet as the kit records it: Digit(5) gives "image/number.png[5]",
// and the tests append "@x,y" to compare with Picture entries.
std::string Digit(int d) { return "image/number.png[" + std::to_string(d) + "]"; }

// Matches the image name exactly, at any position, so a frame that draws it once or many times
// gives the same answer.
bool DrawsImage(const FrameRecord& frame, const std::string& image) {
  return std::any_of(frame.Draws.begin(), frame.Draws.end(),
                     [&](const DrawCall& draw) { return draw.Image == image; });
}

// Returns the first matching draw, or null when there is none. The pointer points into
// frame.Draws, so it lasts only as long as that frame record.
const DrawCall* FindDraw(const FrameRecord& frame, const std::string& image) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image) {
      return &draw;
    }
  }
  return nullptr;
}

// Which moving stage a frame belongs to, told by what it draws: 1 and 2 close over the well, 6
// and 7 open on the score board; 0 for any other frame.
int StageOf(const FrameRecord& frame) {
  bool well = DrawsImage(frame, "image/stage.png");
  bool board = DrawsImage(frame, "image/scoreboard.png");
  // The small left piece marks stage 2 or 6, and whether the well picture is drawn tells them
  // apart.
  if (DrawsImage(frame, SmallLeft)) {
    return well ? 2 : 6;
  }
  // A big-shutter frame that also draws the title is not counted. A big-shutter frame with neither
  // the well nor the board gives 0.
  if (DrawsImage(frame, Shutter) && !DrawsImage(frame, "image/title.png")) {
    return well ? 1 : (board ? 7 : 0);
  }
  return 0;
}

// The shutter position each frame of a stage shows; both pieces must agree on it.
std::vector<int> StagePositions(const ScriptedKit& kit, int stage) {
  std::vector<int> positions;
  for (const FrameRecord& frame : kit.Frames) {
    if (StageOf(frame) != stage) {
      continue;
    }
    int position;
    // Stages 1 and 7 read the top piece's y plus 480. Stage 1's first frame draws it at -240,
    // which gives 240, and the bottom piece at 480, which is 720 - 240.
    if (stage == 1 || stage == 7) {
      position = FindDraw(frame, Shutter)->Y + 480;
      EXPECT_EQ(FindDraw(frame, Shutter2)->Y, 720 - position);
    } else {
      // Stages 2 and 6 read the left piece's x plus 98. Stage 2's first frame draws it at 124,
      // which gives 222, and the right piece at 414, which is 636 - 222. The big pieces must sit
      // closed at 0 and 240 underneath.
      position = FindDraw(frame, SmallLeft)->X + 98;
      EXPECT_EQ(FindDraw(frame, SmallRight)->X, 636 - position);
      EXPECT_TRUE(ScriptedKit::Draws(frame, Shutter, 0, 0));
      EXPECT_TRUE(ScriptedKit::Draws(frame, Shutter2, 0, 240));
    }
    positions.push_back(position);
  }
  return positions;
}

// std::unique drops only adjacent equal values. A frame that repeats the step before it
// disappears, but a position reached again later would stay.
std::vector<int> WithoutRepeats(std::vector<int> values) {
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// Counts up for a positive step and down for a negative one, and includes `to` when a step lands
// on it. Sequence(240, 400, 8) gives the 21 values 240, 248, up to 400.
std::vector<int> Sequence(int from, int to, int step) {
  std::vector<int> values;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
    values.push_back(v);
  }
  return values;
}

// Takes the first list by value, so the caller's vectors are left unchanged.
std::vector<int> Joined(std::vector<int> first, const std::vector<int>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The positions each stage must pass through, one per step.
std::vector<int> ExpectedPositions(int stage) {
  switch (stage) {
    case 1:
      // 21 values in steps of 8, then 18 in steps of 4 from 412, for 39 in all. Stage 2 gives 21 +
      // 6 = 27, stage 6 gives 9 + 20 = 29, and stage 7 gives 21 + 20 = 41.
      return Joined(Sequence(240, 400, 8), Sequence(412, 480, 4));
    case 2:
      return Joined(Sequence(222, 302, 4), Sequence(308, 318, 2));
    case 6:
      return Joined(Sequence(318, 302, -2), Sequence(298, 222, -4));
    default:
      // Stage 7 and any other number fall here.
      return Joined(Sequence(480, 400, -4), Sequence(392, 240, -8));
  }
}

// Scans backward and returns -1 if no frame shows the stage. Callers add 1 to get the next stage's
// first frame, which holds because stage 6 follows the pause with no frames in between.
int LastFrameOfStage(const ScriptedKit& kit, int stage) {
  for (int k = kit.FrameCount() - 1; k >= 0; --k) {
    if (StageOf(kit.Frames[static_cast<size_t>(k)]) == stage) {
      return k;
    }
  }
  return -1;
}

// The y of every draw of an image at one x, in draw order.
std::vector<int> YsAt(const FrameRecord& frame, const std::string& image, int x) {
  std::vector<int> ys;
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image && draw.X == x) {
      ys.push_back(draw.Y);
    }
  }
  return ys;
}

int CountEvents(const std::vector<std::string>& events, const std::string& name) {
  return static_cast<int>(std::count(events.begin(), events.end(), name));
}

// A finished game as play leaves it, in a fresh play folder, ready for the results handler.
struct FinishedGame {
  // Row 14, columns 2 to 9, is marked cleared, and two cells are landed at column 3, rows 11 and
  // 12. The first stage 1 picture is expected to show the landed cells as faces at x 96, y 352 and
  // 384, and the danger line at y 351. Folder is declared first, so the play folder exists before
  // Kit and Game are built and is destroyed after them.
  FinishedGame(int mode, int score, const std::vector<int>& table) {
    SetUpFinishedGame(Game, mode, score);
    Folder.WriteFile(FileOf(mode), ScoreFileBytes(table));
    Game.DangerLine = 351;
    Game.DangerRow = 11;
    for (int c = 2; c <= 9; ++c) {
      Board[14][c] = CellCleared;
    }
    Board[11][3] = CellLanded;
    Board[12][3] = CellLanded;
  }

  // Modes 1, 2 and 3 index the letters F, M and Y. Mode 2 gives "scoredataM.dat".
  static std::string FileOf(int mode) {
    return std::string("scoredata") + "FMY"[mode - 1] + ".dat";
  }

  TempPlayFolder Folder;
  ScriptedKit Kit;
  GameState Game;
};

TEST(Results, At60HzEachStageStepsEveryFrameButTheFirstThroughItsPositions) {
  FinishedGame run(ModeF, 300, {500, 400, 300, 200, 100});
  RunResults(run.Game);
  ASSERT_FALSE(run.Kit.Stuck);
  // Each stage must show exactly its listed positions, one frame each, with nothing skipped or
  // held.
  for (int stage : {1, 2, 6, 7}) {
    std::vector<int> expected = ExpectedPositions(stage);
    EXPECT_EQ(StagePositions(run.Kit, stage), expected) << "stage " << stage;
  }
  // 400 to 412 and 302 to 308 in one step each: 38 and 26 steps, the first frame showing 240.
  EXPECT_EQ(ExpectedPositions(1).size(), 39u);
  EXPECT_EQ(ExpectedPositions(2).size(), 27u);
  EXPECT_EQ(ExpectedPositions(6).size(), 29u);
  EXPECT_EQ(ExpectedPositions(7).size(), 41u);
  // Frames 0 to 38 are stage 1's 39 frames, the first still at 240, so stage 2 begins at frame 39.
  EXPECT_EQ(StageOf(run.Kit.Frames[0]), 1);
  EXPECT_EQ(StageOf(run.Kit.Frames[38]), 1);
  EXPECT_EQ(StageOf(run.Kit.Frames[39]), 2);
}

TEST(Results, At10MsFramesSomePositionsRepeatButTheStepsStayTheSame) {
  FinishedGame run(ModeM, 300, {500, 400, 300, 200, 100});
  // At 10 ms per frame one step spans more than one frame. Positions repeat, but with repeats
  // dropped the path must equal the 60 Hz one, and each stage must take more frames than it has
  // steps.
  run.Kit.MsPerFrame = 10;
  RunResults(run.Game);
  ASSERT_FALSE(run.Kit.Stuck);
  for (int stage : {1, 2, 6, 7}) {
    std::vector<int> positions = StagePositions(run.Kit, stage);
    EXPECT_EQ(WithoutRepeats(positions), ExpectedPositions(stage)) << "stage " << stage;
    EXPECT_GT(positions.size(), ExpectedPositions(stage).size()) << "stage " << stage;
  }
}

TEST(Results, StagesDrawTheirOwnLayersAndStartTheirSounds) {
  FinishedGame run(ModeY, 1200, {500, 400, 300, 200, 100});
  RunResults(run.Game);
  // Each stage's first frame is found as one past the last frame of the stage before it.
  int first2 = LastFrameOfStage(run.Kit, 1) + 1;
  int first6 = LastFrameOfStage(run.Kit, 2) + 1;
  int first7 = LastFrameOfStage(run.Kit, 6) + 1;

  // Stage 1: the last play frame again under the big shutters.
  std::vector<std::string> lastPlay = {"image/stage.png@0,0", "image/ya.png@464,352",
                                       "image/block-face.png@96,352",
                                       "image/block-face.png@96,384"};
  // The constructor's cleared row is expected to be drawn as twenty cleared blocks at x 64, y 448.
  for (int k = 0; k < 20; ++k) {
    lastPlay.push_back("image/block-clear.png@64,448");
  }
  // The score 1200 appears as the digits 1, 2, 0, 0 at x 480 to 528. The big shutters sit at -240
  // and 480, which is position 240.
  for (const char* rest :
       {"image/line.png@14,351", "image/number.png[1]@480,384", "image/number.png[2]@496,384",
        "image/number.png[0]@512,384", "image/number.png[0]@528,384", "image/shutter.png@0,-240",
        "image/shutter2.png@0,480"}) {
    lastPlay.push_back(rest);
  }
  EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames[0]), lastPlay);
  EXPECT_EQ(run.Kit.Frames[0].Draws[0].Transparent, 0);

  // Stage 2: neither badge nor score; the small pieces under the closed big shutters.
  std::vector<std::string> closingSmall(lastPlay.begin(), lastPlay.end() - 6);
  closingSmall.erase(closingSmall.begin() + 1);
  // 124 and 414 mark position 222, the start of stage 2. The big pieces are now closed at 0 and
  // 240.
  for (const char* rest : {"image/mshutter_L.png@124,157", "image/mshutter_R.png@414,157",
                           "image/shutter.png@0,0", "image/shutter2.png@0,240"}) {
    closingSmall.push_back(rest);
  }
  EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames[static_cast<size_t>(first2)]), closingSmall);

  // Stage 6: the table read from the file behind a transparent score board; stage 7 opaque.
  std::vector<std::string> table = {"image/scoreboard.png@0,0", "image/number.png[1]@384,64",
                                    "image/number.png[2]@400,64", "image/number.png[0]@416,64",
                                    "image/number.png[0]@432,64"};
  for (int k = 0; k < 5; ++k) {
    int y = 192 + 32 * k;
    table.push_back(Digit(0) + "@320," + std::to_string(y));
    table.push_back(Digit(5 - k) + "@336," + std::to_string(y));
  }
  for (int k = 0; k < 5; ++k) {
    int y = 192 + 32 * k;
    table.push_back(Digit(0) + "@352," + std::to_string(y));
    table.push_back(Digit(0) + "@368," + std::to_string(y));
  }
  std::vector<std::string> openingSmall = table;
  // 220 and 318 mark position 318, where stage 2 ended and stage 6 begins.
  for (const char* rest : {"image/mshutter_L.png@220,157", "image/mshutter_R.png@318,157",
                           "image/shutter.png@0,0", "image/shutter2.png@0,240"}) {
    openingSmall.push_back(rest);
  }
  EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames[static_cast<size_t>(first6)]), openingSmall);
  // The score board is drawn with its transparency flag set while the small pieces open, and
  // without it in stage 7.
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(first6)].Draws[0].Transparent, 1);
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(first7)].Draws[0].Transparent, 0);

  EXPECT_EQ(run.Kit.Frames[0].Sounds, std::vector<std::string>{GoroSound});
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(first2)].Sounds,
            std::vector<std::string>{DoorSound});
  // The pause's door sound comes with the first frame after it.
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(first6)].Sounds,
            std::vector<std::string>{DoorSound});
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(first7)].Sounds,
            std::vector<std::string>{GoroSound});
}

TEST(Results, PauseHoldsTheClosedShuttersForThirtyOneTicksAcrossTheClocksWrap) {
  FinishedGame run(ModeF, 0, {500, 400, 300, 200, 100});
  // The clock wraps to 0 some 150 ms into the pause.
  run.Kit.OnPresent = [](ScriptedKit& kit) {
    // After the 66th frame, the last of stage 2, the clock is set 150 ms short of its top, so the
    // wrap falls inside the pause.
    if (kit.FrameCount() == 39 + 27) {
      kit.Now = 0x7FFFFFFF - 150;
    }
  };
  RunResults(run.Game);
  ASSERT_FALSE(run.Kit.Stuck);
  int last2 = LastFrameOfStage(run.Kit, 2);
  // Stage 2 ends at frame 65, after 39 + 27 frames.
  ASSERT_EQ(last2, 39 + 27 - 1);
  EXPECT_EQ(StageOf(run.Kit.Frames[static_cast<size_t>(last2 + 1)]), 6);
  // 31 ticks of more than 10 ms each (11 on the kit's idle clock), counted across the wrap: 30
  // would end before 341 ms, 32 not before 352.
  int pause = ElapsedMs(0x7FFFFFFF - 150, run.Kit.Frames[static_cast<size_t>(last2 + 1)].Time);
  EXPECT_GE(pause, 341);
  EXPECT_LT(pause, 352);
  EXPECT_EQ(StagePositions(run.Kit, 6), ExpectedPositions(6));
}

TEST(Results, BoardIsEmptiedBeforeTheTableIsReadAndWallsStay) {
  FinishedGame run(ModeF, 0, {500, 400, 300, 200, 100});
  // The board is still emptied before the read, so the check sees the state left behind.
  run.Game.GameMode = ModeM;  // no file for M: the handler stops right after the read
  RunResults(run.Game);
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      // Walls are row 0, columns 1 to 10, plus columns 1 and 10 of every row below it. Everything
      // else must be empty, including the cleared row and landed cells the constructor set.
      bool wall = (r == 0 && c >= 1 && c <= 10) || (r >= 1 && (c == 1 || c == 10));
      EXPECT_EQ(Board[r][c], wall ? CellWall : CellEmpty) << r << "," << c;
    }
  }
}

TEST(Results, MissingScoreFileShowsTheBoxOverTheClosedShuttersAndCreatesNothing) {
  FinishedGame run(ModeY, 700, {500, 400, 300, 200, 100});
  // Removes the file the constructor wrote, so the read after the pause finds nothing.
  std::remove("scoredataY.dat");
  RunResults(run.Game);
  // Only stages 1 and 2 are drawn. The last frame leaves the small pieces at 220, which is
  // position 318, and the pause's door sound still plays.
  ASSERT_EQ(run.Kit.FrameCount(), 39 + 27);
  EXPECT_TRUE(ScriptedKit::Draws(run.Kit.Frames.back(), SmallLeft, 220, 157));
  EXPECT_EQ(run.Kit.AllSounds(), (std::vector<std::string>{GoroSound, DoorSound, DoorSound}));
  ASSERT_EQ(run.Kit.MessageBoxes.size(), 1u);
  EXPECT_EQ(run.Kit.MessageBoxes[0].Caption, "ファイルオープンエラー");
  std::vector<std::string> tail(run.Kit.Events.end() - 2, run.Kit.Events.end());
  // The box is the last thing shown before the kit shuts down. There is no wait for a press, and
  // no file is written.
  EXPECT_EQ(tail, (std::vector<std::string>{"MessageBox", "ShutDownKit"}));
  EXPECT_EQ(run.Kit.ShutDownCalls, 1);
  EXPECT_EQ(run.Game.KitShutDown, 1);
  EXPECT_EQ(CountEvents(run.Kit.Events, "WaitForAnyInput"), 0);
  EXPECT_TRUE(run.Folder.Files().empty());
}

struct InsertCase {
  int Score;
  int Rank;
  // The rank is 1 to 5, the place the new score takes in the table.
  std::vector<int> MovingRows;  // rows (1..4) that move down one pixel a frame
};

TEST(Results, InsertAnimationMovesTheRowsBelowTheRankAndSlidesTheNewEntryIn) {
  // 1200 beats every entry and moves all four rows. 100 takes rank 5 and moves none. 300 takes
  // rank 3 and moves rows 3 and 4.
  const std::vector<InsertCase> cases = {{1200, 1, {1, 2, 3, 4}}, {100, 5, {}}, {300, 3, {3, 4}}};
  for (const InsertCase& c : cases) {
    FinishedGame run(ModeF, c.Score, {500, 400, 300, 200, 100});
    RunResults(run.Game);
    int last7 = LastFrameOfStage(run.Kit, 7);
    ScoreDigitPair shown = ScoreDigits(c.Score);
    // Rank 1 gives y 192, the top table row.
    int newRowY = 160 + 32 * c.Rank;
    // Animation frames follow the last stage 7 frame, one per n, for 32 frames.
    for (int n = 1; n <= 32; ++n) {
      const FrameRecord& frame = run.Kit.Frames[static_cast<size_t>(last7 + n)];
      std::vector<int> rowYs;
      for (int row = 1; row <= 4; ++row) {
        bool moves = std::count(c.MovingRows.begin(), c.MovingRows.end(), row) != 0;
        // Row r sits at y 160 + 32r, and a moving row goes down n pixels by frame n, so after 32
        // frames it stands where the next row was.
        rowYs.push_back(160 + 32 * row + (moves ? n : 0));
      }
      // The fifth old entry falls 5 pixels a frame, reaching y 480 at frame 32.
      rowYs.push_back(320 + 5 * n);
      // Only the first five zeros at x 368 are the old rows. The new entry's last zero slides
      // toward 368, arriving there at frame 32 (688 - 320).
      std::vector<int> zerosAt368 = YsAt(frame, Digit(0), 368);
      EXPECT_EQ(std::vector<int>(zerosAt368.begin(), zerosAt368.begin() + 5), rowYs)
          << "score " << c.Score << " frame " << n;
      // The new entry slides in from the right 10 pixels a frame. At frame 32 its digits reach x
      // 320, 336 and 368, the table's columns.
      EXPECT_TRUE(ScriptedKit::Draws(frame, Digit(shown.Thousands), 640 - 10 * n, newRowY))
          << "score " << c.Score << " frame " << n;
      EXPECT_TRUE(ScriptedKit::Draws(frame, Digit(shown.Hundreds), 656 - 10 * n, newRowY));
      EXPECT_TRUE(ScriptedKit::Draws(frame, Digit(0), 688 - 10 * n, newRowY));
    }
    // The label frame: the last animation picture once more, with the new-record label.
    std::vector<std::string> label =
        ScriptedKit::Picture(run.Kit.Frames[static_cast<size_t>(last7 + 32)]);
    label.push_back("image/kousin.png@240,416");
    EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames[static_cast<size_t>(last7 + 33)]), label)
        << "score " << c.Score;
    EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(last7 + 33)].Sounds,
              std::vector<std::string>{"sound/se_hibikinomori_onepoint03.wav"});
  }
}

struct PressCase {
  int Score;
  // Table is the file before the run, Saved the file expected after the save, and Presses the
  // number of waits for a press.
  std::vector<int> Table;
  std::vector<int> Saved;
  const char* Label;
  int Presses;
};

// What the file and the screen hold at each wait for a press.
struct WaitRecord {
  int Frames;
  std::vector<unsigned char> File;
};

TEST(Results, NewRecordTakesThreePressesOthersTwoAndTheSaveComesBeforeTheLast) {
  const std::vector<PressCase> cases = {
      {1200, {500, 400, 300, 200, 100}, {1200, 500, 400, 300, 200}, "image/kousin.png@240,416", 3},
      {100, {500, 400, 300, 200, 100}, {500, 400, 300, 200, 100}, "image/kousin.png@240,416", 3},
      {0, {500, 400, 300, 200, 100}, {500, 400, 300, 200, 100}, "image/zan.png@272,416", 2},
      {0, {300, 200, 100, 0, 0}, {300, 200, 100, 0, 0}, "image/zan.png@272,416", 2},
      {100, {900, 800, 700, 600, 500}, {900, 800, 700, 600, 500}, "image/zan.png@272,416", 2},
  };
  for (const PressCase& c : cases) {
    FinishedGame run(ModeM, c.Score, c.Table);
    std::vector<WaitRecord> seen;
    run.Kit.OnWaitForAnyInput = [&seen, &run](ScriptedKit& kit) {
      // Each wait records how many frames had been presented and the score file's bytes at that
      // moment.
      seen.push_back({kit.FrameCount(), run.Folder.ReadFile("scoredataM.dat")});
    };
    RunResults(run.Game);
    ASSERT_EQ(static_cast<int>(seen.size()), c.Presses) << "score " << c.Score;
    int last7 = LastFrameOfStage(run.Kit, 7);
    // With a record, the label follows 32 animation frames. Without one, it comes straight after
    // stage 7.
    int labelFrame = last7 + (c.Presses == 3 ? 33 : 1);
    const FrameRecord& label = run.Kit.Frames[static_cast<size_t>(labelFrame)];
    EXPECT_EQ(ScriptedKit::Picture(label).back(), c.Label) << "score " << c.Score;
    // Before the label: the old file; after it: the entered table.
    EXPECT_EQ(seen[seen.size() - 2].Frames, labelFrame);
    EXPECT_EQ(seen[seen.size() - 2].File, ScoreFileBytes(c.Table));
    EXPECT_EQ(seen.back().Frames, labelFrame + 1);
    EXPECT_EQ(seen.back().File, ScoreFileBytes(c.Saved));
    if (c.Presses == 3) {
      // The extra press for a record is awaited before the insert animation starts.
      EXPECT_EQ(seen[0].Frames, last7 + 1);
    }
    EXPECT_EQ(run.Folder.ReadFile("scoredataM.dat"), ScoreFileBytes(c.Saved))
        << "score " << c.Score;
  }
}

TEST(Results, SlideTakesEightyStepsToTheTitlesFirstPictureThenResetsForANewGame) {
  FinishedGame run(ModeF, 1200, {500, 400, 300, 200, 100});
  // Z held from the last press: the title waits for it to be released (three reads).
  run.Kit.KeyScript = [](const ScriptedKit& kit, char* keys) { keys[KeyZ] = kit.ReadCalls <= 3; };
  RunResults(run.Game);
  ASSERT_FALSE(run.Kit.Stuck);
  int labelFrame = LastFrameOfStage(run.Kit, 7) + 33;
  std::vector<int> positions;
  for (size_t k = static_cast<size_t>(labelFrame) + 1; k < run.Kit.Frames.size(); ++k) {
    const DrawCall* title = FindDraw(run.Kit.Frames[k], "image/title.png");
    ASSERT_NE(title, nullptr);
    // Every frame after the label frame must draw the title. Its x plus 200 gives the slide
    // position.
    positions.push_back(title->X + 200);
  }
  // 840 down to 200 in steps of 8 gives 81 frames, 80 steps. The first frame puts the title at
  // 640, past the right edge.
  EXPECT_EQ(positions, Sequence(840, 200, -8));
  EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(labelFrame) + 1].Sounds,
            std::vector<std::string>{"sound/fall06.wav"});

  // The first slide frame shows what the label frame showed; the title lies past the right edge.
  const FrameRecord& first = run.Kit.Frames[static_cast<size_t>(labelFrame) + 1];
  EXPECT_TRUE(ScriptedKit::Draws(first, "image/kousin.png", 240, 416));
  EXPECT_TRUE(ScriptedKit::Draws(first, Digit(1), 384, 64));
  EXPECT_TRUE(ScriptedKit::Draws(first, Digit(1), 320, 192));

  // In the last picture the board has moved 640 to the left. The saved table 1200, 500, 400, 300,
  // 200 appears at x -320 and -304, with its zero columns at -288 and -272.
  std::vector<std::string> last = {"image/scoreboard.png@-640,0", "image/kousin.png@-400,416",
                                   "image/title.png@0,0",         "image/cursor.png@192,288",
                                   "image/s_setu.png@200,224",    "image/Tstart.png@160,416",
                                   Digit(1) + "@-256,64",         Digit(2) + "@-240,64",
                                   Digit(0) + "@-224,64",         Digit(0) + "@-208,64"};
  const std::vector<std::vector<int>> entered = {{1, 2}, {0, 5}, {0, 4}, {0, 3}, {0, 2}};
  for (int k = 0; k < 5; ++k) {
    std::string y = std::to_string(192 + 32 * k);
    last.push_back(Digit(entered[static_cast<size_t>(k)][0]) + "@-320," + y);
    last.push_back(Digit(entered[static_cast<size_t>(k)][1]) + "@-304," + y);
  }
  for (int k = 0; k < 5; ++k) {
    std::string y = std::to_string(192 + 32 * k);
    last.push_back(Digit(0) + "@-288," + y);
    last.push_back(Digit(0) + "@-272," + y);
  }
  EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames.back()), last);

  EXPECT_EQ(run.Kit.ReadCalls, 4);
  EXPECT_EQ(run.Game.Screen, ScreenTitle);
  EXPECT_EQ(run.Game.GameMode, ModeNone);
  EXPECT_EQ(run.Game.Score, 0);
  EXPECT_EQ(run.Game.GameOver, 0);
  EXPECT_EQ(run.Game.DangerLine, 383);
  EXPECT_EQ(run.Game.DangerRow, 12);
  EXPECT_EQ(run.Game.ShownThousands, 0);
  EXPECT_EQ(run.Game.KitShutDown, 0);
  EXPECT_EQ(run.Kit.ShutDownCalls, 0);
}

TEST(Results, TheResetForANewGameSetsItsStartValuesAndKeepsWhatCarriesOver) {
  // The board is shared state, so it is set to its start state before the test and again after it.
  RestoreStartBoard();
  GameState game;
  SetStartValues(game);
  // Every value as a game or a demo may leave it, each unlike what the reset puts there. Before
  // and after are equal for what the reset must keep.
  struct Field {
    const char* Name;
    int* Value;
    int Before;
    int After;
  };
  // Each Before differs from its After where the reset must set a value. The fields listed after
  // the carried-over note keep their value.
  const std::vector<Field> fields = {
      {"menu cursor", &game.MenuCursor, 352, 288},
      {"danger row", &game.DangerRow, 9, 12},
      {"danger line", &game.DangerLine, 290, 383},
      {"game over", &game.GameOver, 1, 0},
      {"landed flag", &FallingPiece.Landed, 1, 0},
      {"score", &game.Score, 2300, 0},
      {"mode", &game.GameMode, ModeY, ModeNone},
      {"rotation count", &FallingPiece.RotationCount, 6, 0},
      {"menu Z counter", &game.MenuZCounter, 3, 0},
      {"menu choice", &game.MenuChoice, 2, 0},
      {"shown thousands", &game.ShownThousands, 2, 0},
      {"shown hundreds", &game.ShownHundreds, 3, 0},
      {"idle timer", &game.IdleTimer, 10017, 0},
      {"brightness", &game.Brightness, -1, 255},
      {"blink alpha", &game.BlinkAlpha, 132, 0},
      {"blink direction", &game.BlinkDirection, 1, 0},
      // Carried into the next game or demo.
      {"advance timer", &game.AdvanceTimer, 640, 640},
      {"line rise timer", &game.LineRiseTimer, 23456, 23456},
      {"clear echo", &game.ClearEcho, 2, 2},
      {"play Left counter", &game.PlayLeftCounter, 4, 4},
      {"play Up counter", &game.PlayUpCounter, 5, 5},
      {"play Right counter", &game.PlayRightCounter, 6, 6},
      {"play Z counter", &game.PlayZCounter, 7, 7},
      {"menu Down counter", &game.MenuDownCounter, 8, 8},
      {"menu Up counter", &game.MenuUpCounter, 9, 9},
      {"box row", &FallingPiece.BoxRow, 3, 3},
      {"box column", &FallingPiece.BoxColumn, 5, 5},
  };
  for (const Field& field : fields) {
    *field.Value = field.Before;
  }
  // The table must come through the reset unchanged.
  game.Table = {{2300, 900, 800, 700, 600}};
  // The results empty the board before the reset, and the demo's return after it: the reset
  // itself leaves every cell as it is.
  Board[3][5] = CellFalling;
  Board[4][5] = CellLanded;
  for (int c = 2; c <= 9; ++c) {
    Board[14][c] = CellCleared;
  }
  int board[BoardRows][BoardColumns];
  // A copy taken before the reset, compared byte by byte after it.
  std::memcpy(board, Board, sizeof(board));

  ResetForNewGame(game);

  for (const Field& field : fields) {
    EXPECT_EQ(*field.Value, field.After) << field.Name;
  }
  EXPECT_EQ(std::vector<int>(game.Table.Entries, game.Table.Entries + ScoreTableSize),
            (std::vector<int>{2300, 900, 800, 700, 600}));
  EXPECT_EQ(std::memcmp(board, Board, sizeof(board)), 0);
  RestoreStartBoard();
}

TEST(Results, ClosedWindowOrFailedClearStillSavesTheEnteredTableAndReachesTheTitle) {
  struct Case {
    const char* Name;
    void (*Arrange)(ScriptedKit& kit);
  };
  const std::vector<Case> cases = {
      {"window closed in the animation",
       [](ScriptedKit& kit) { kit.CloseAfterFrame = 39 + 27 + 29 + 41 + 10; }},
      {"window closed in stage 1", [](ScriptedKit& kit) { kit.CloseAfterFrame = 5; }},
      {"clear fails from stage 2 on", [](ScriptedKit& kit) { kit.FailClearFrom = 40; }},
  };
  for (const Case& c : cases) {
    FinishedGame run(ModeY, 600, {500, 400, 300, 200, 100});
    c.Arrange(run.Kit);
    RunResults(run.Game);
    ASSERT_FALSE(run.Kit.Stuck) << c.Name;
    // 600 beats every entry, so the saved table puts it first and drops 100.
    EXPECT_EQ(run.Folder.ReadFile("scoredataY.dat"), ScoreFileBytes({600, 500, 400, 300, 200}))
        << c.Name;
    EXPECT_EQ(run.Game.Screen, ScreenTitle) << c.Name;
    EXPECT_EQ(run.Game.GameMode, ModeNone) << c.Name;
    // The title is never drawn, but the state still reaches the title screen with no box shown.
    EXPECT_EQ(run.Kit.FirstFrameDrawing("image/title.png"), -1) << c.Name;
    EXPECT_TRUE(run.Kit.MessageBoxes.empty()) << c.Name;
  }
}

// A save that cannot be made: the warning box comes after the label, and nothing after it runs.
TEST(Results, FailedSaveShowsTheBoxAfterTheLabelAndKeepsTheOldFile) {
  struct Case {
    const char* Name;
    FileStep Step;
    int Access;  // the open that fails; -1 for any
  };
  const std::vector<Case> cases = {
      {"read-only file", StepOpen, FileReadWrite},
      {"disk full during the write", StepWrite, -1},
  };
  for (const Case& c : cases) {
    FinishedGame run(ModeF, 1200, {500, 400, 300, 200, 100});
    {
      FileStepHook hook;
      // Every file step passes except the chosen one, which is then made to fail. A case with an
      // access value fails only the open made with that access.
      hook.Before = [&c](FileStep step, const std::string&, int access) {
        return step != c.Step || (c.Access != -1 && access != c.Access);
      };
      RunResults(run.Game);
    }
    // The hook lives in the inner block, so the checks read the folder with normal file steps.
    EXPECT_EQ(run.Folder.ReadFile("scoredataF.dat"), ScoreFileBytes({500, 400, 300, 200, 100}))
        << c.Name;
    // The failed save leaves no extra file in the folder.
    EXPECT_EQ(run.Folder.Files(), std::vector<std::string>{"scoredataF.dat"}) << c.Name;
    EXPECT_EQ(ScriptedKit::Picture(run.Kit.Frames.back()).back(), "image/kousin.png@240,416")
        << c.Name;
    // The label frame is presented, then the box, then the kit shuts down. Only two waits happen,
    // so the last press is never awaited and the screen stays on the results.
    std::vector<std::string> tail(run.Kit.Events.end() - 3, run.Kit.Events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Present", "MessageBox", "ShutDownKit"})) << c.Name;
    EXPECT_EQ(CountEvents(run.Kit.Events, "WaitForAnyInput"), 2) << c.Name;
    EXPECT_EQ(run.Game.KitShutDown, 1) << c.Name;
    EXPECT_EQ(run.Game.Screen, ScreenResults) << c.Name;
  }
}

}  // namespace
