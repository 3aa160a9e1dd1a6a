// The play screen through the scripted kit: keys, timed rises, the danger line, clear repeats,
// ends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

// Collects the position of each block-face draw as a set, so neither draw order nor repeats affect
// comparisons.
std::set<std::pair<int, int>> BlocksDrawn(const FrameRecord& frame) {
  std::set<std::pair<int, int>> blocks;
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == "image/block-face.png") {
      blocks.insert({draw.X, draw.Y});
    }
  }
  return blocks;
}

// Maps each falling or landed cell to pixels at 32 per cell with no offset; for example,
// Board[12][4] becomes (128, 384), ready to compare with BlocksDrawn.
std::set<std::pair<int, int>> BlocksOnBoard() {
  std::set<std::pair<int, int>> blocks;
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (Board[r][c] == CellFalling || Board[r][c] == CellLanded) {
        blocks.insert({32 * c, 32 * r});
      }
    }
  }
  return blocks;
}

int LineY(const FrameRecord& frame) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == "image/line.png") {
      return draw.Y;
    }
  }
  // A frame with no line draw gives this sentinel, which fails any comparison against a real line
  // height.
  return -9999;
}

// Presses a key in every other frame from first to last, so that each press is a new one.
void PressEveryOtherFrame(ScriptedKit& kit, int key, int first, int last) {
  // Pressing in consecutive frames would read as one hold, and a hold acts only once, as the
  // held-key test further down shows.
  for (int frame = first; frame <= last; frame += 2) {
    kit.Press(key, frame);
  }
}

// Play as the mode menu leaves it; the random queue, empty, spawns squares.
class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartValues(game);
    LoadAssets(game);
    game.Screen = ScreenPlay;
    game.GameMode = ModeF;
    // The scripted clock advances 10 ms per frame, so a 1000 ms interval takes 100 frames.
    kit.MsPerFrame = 10;
  }

  // A fresh game and a fresh record, for tests that play several games in turn.
  void NewGame(int mode) {
    // Clears the board, recorded frames, holds, random ranges and the closed flag, so each game
    // played in a loop starts fresh on the same kit and folder.
    RestoreStartBoard();
    kit.Frames.clear();
    kit.Current = FrameRecord();
    kit.Holds.clear();
    kit.RandomRanges.clear();
    kit.Closed = false;
    SetStartValues(game);
    LoadAssets(game);
    game.Screen = ScreenPlay;
    game.GameMode = mode;
  }

  TempPlayFolder folder;
  ScriptedKit kit;
  GameState game;
};

TEST_F(PlayTest, AWholeGameRunsToGameOverInEachMode) {
  for (int mode : {ModeF, ModeM, ModeY}) {
    NewGame(mode);
    // At 100 ms a frame, a 1000 ms rise comes every 10 frames, so the unplayed squares climb into
    // the danger zone quickly.
    kit.MsPerFrame = 100;
    RunPlay(game);
    ASSERT_FALSE(kit.Stuck) << mode;
    EXPECT_EQ(game.Screen, ScreenResults) << mode;
    EXPECT_EQ(game.GameOver, 1) << mode;
    EXPECT_EQ(game.Score, 0) << mode;
    EXPECT_EQ(FallingPiece.Landed, 0) << mode;
    // The last picture is the frame in which the last piece locked; none comes after it.
    ASSERT_FALSE(kit.Frames.empty());
    EXPECT_EQ(BlocksDrawn(kit.Frames.back()), BlocksOnBoard()) << mode;
  }
}

TEST_F(PlayTest, ThePlayPictureShowsStageBadgeBoardLineAndScore) {
  const std::vector<std::pair<int, std::string>> badges = {
      {ModeF, "image/fu.png"}, {ModeM, "image/mu.png"}, {ModeY, "image/ya.png"}};
  for (const auto& [mode, badge] : badges) {
    NewGame(mode);
    kit.CloseAfterFrame = 1;
    // A score of 8300 is drawn as the digits 8, 3, 0, 0 at x 480 to 528 in steps of 16, and the
    // start square fills cells (12..13, 4..5).
    game.Score = 8300;
    RunPlay(game);
    ASSERT_EQ(kit.Frames.size(), 1u);
    std::vector<std::string> expected = {
        "image/stage.png@0,0",          badge + "@464,352",
        "image/block-face.png@128,384", "image/block-face.png@160,384",
        "image/block-face.png@128,416", "image/block-face.png@160,416",
        "image/line.png@14,383",        "image/number.png[8]@480,384",
        "image/number.png[3]@496,384",  "image/number.png[0]@512,384",
        "image/number.png[0]@528,384"};
    EXPECT_EQ(ScriptedKit::Picture(kit.Frames[0]), expected) << mode;
    // The stage background is drawn opaque; the badge is drawn with transparency.
    EXPECT_EQ(kit.Frames[0].Draws[0].Transparent, 0);
    EXPECT_EQ(kit.Frames[0].Draws[1].Transparent, 1);
    EXPECT_EQ(game.ShownThousands, 8);
    EXPECT_EQ(game.ShownHundreds, 3);
  }
}

TEST_F(PlayTest, FirstFramePressesActInOrderWithTheirSounds) {
  kit.RandomQueue = {PieceT};
  // All four presses land in frame 0 and act in this order, each with its own sound.
  for (int key : {KeyLeft, KeyUp, KeyRight, KeyZ}) {
    kit.Press(key, 0);
  }
  kit.CloseAfterFrame = 3;
  RunPlay(game);
  std::vector<std::string> sounds = {MoveSound, MoveSound, MoveSound, TurnSound};
  EXPECT_EQ(kit.Frames[0].Sounds, sounds);
  // Left, up, right, then a quarter turn: the box ends one row up in its own column.
  std::set<std::pair<int, int>> turned = {{192, 384}, {160, 352}, {160, 384}, {160, 416}};
  EXPECT_EQ(BlocksDrawn(kit.Frames[0]), turned);
  EXPECT_TRUE(kit.Frames[1].Sounds.empty());
}

TEST_F(PlayTest, ABlockedUpLocksButLaterActionsOfThatFrameStillApply) {
  // Board[11][5] blocks the square's right column, so Up locks it; the Right read in the same
  // frame still shifts the four locked cells one column, and (160, 352) is the blocking block
  // itself.
  Board[11][5] = CellLanded;
  kit.Press(KeyUp, 0);
  kit.Press(KeyRight, 0);
  RunPlay(game);
  ASSERT_EQ(kit.Frames.size(), 1u);
  std::vector<std::string> sounds = {MoveSound, MoveSound};
  EXPECT_EQ(kit.Frames[0].Sounds, sounds);
  std::set<std::pair<int, int>> movedRight = {
      {160, 384}, {192, 384}, {160, 416}, {192, 416}, {160, 352}};
  EXPECT_EQ(BlocksDrawn(kit.Frames[0]), movedRight);
  // Locked where it was spawned, inside the danger zone: the game is over.
  EXPECT_EQ(game.Screen, ScreenResults);
}

TEST_F(PlayTest, TimedRisesComeEveryIntervalOfTheMode) {
  const std::vector<std::pair<int, int>> intervals = {{ModeF, 1000}, {ModeM, 600}, {ModeY, 1000}};
  for (const auto& [mode, interval] : intervals) {
    NewGame(mode);
    // Closes just after the third rise; for example, mode M at 600 ms rises at frames 60, 120 and
    // 180 and closes after 181 frames.
    kit.CloseAfterFrame = 3 * interval / kit.MsPerFrame + 1;
    RunPlay(game);
    int every = interval / kit.MsPerFrame;
    std::vector<int> expected = {every, 2 * every, 3 * every};
    EXPECT_EQ(FramesWithSound(kit, MoveSound), expected) << mode;
    EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[every - 1], "image/block-face.png", 128, 416));
    // At the rise frame the square has left row 13 (y 416) and its top sits at row 11 (y 352).
    EXPECT_FALSE(ScriptedKit::Draws(kit.Frames[every], "image/block-face.png", 128, 416));
    EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[every], "image/block-face.png", 128, 352));
  }
}

TEST_F(PlayTest, ModeYLineClimbsAPixelPer250MsAndDangerRowFollowsAfter32Steps) {
  kit.MsPerFrame = 250;
  kit.CloseAfterFrame = 40;
  game.GameMode = ModeY;
  std::vector<int> dangerRows;
  kit.OnPresent = [&](ScriptedKit&) { dangerRows.push_back(game.DangerRow); };
  RunPlay(game);
  for (int k = 0; k < 40; ++k) {
    // The line starts at 383 and climbs one pixel per 250 ms frame; after 32 pixels, the height of
    // one cell, DangerRow moves from 12 to 11.
    EXPECT_EQ(LineY(kit.Frames[k]), 383 - k) << k;
  }
  EXPECT_EQ(dangerRows[31], 12);
  EXPECT_EQ(dangerRows[32], 11);
  EXPECT_EQ(dangerRows[39], 11);
}

TEST_F(PlayTest, NearTheTopTheNextLandingEndsTheGameWhileTheLineRisesOn) {
  kit.MsPerFrame = 250;
  game.GameMode = ModeY;
  game.DangerLine = 33;
  game.DangerRow = 2;
  std::vector<int> dangerRows;
  kit.OnPresent = [&](ScriptedKit&) { dangerRows.push_back(game.DangerRow); };
  RunPlay(game);
  ASSERT_FALSE(kit.Stuck);
  // The square rises to rows 1 and 2, every fourth frame, and locks at frame 48.
  ASSERT_EQ(kit.Frames.size(), 49u);
  EXPECT_EQ(dangerRows[1], 2);
  EXPECT_EQ(dangerRows[2], 1);
  EXPECT_EQ(dangerRows[33], 1);
  EXPECT_EQ(dangerRows[34], 0);
  // DangerRow keeps falling to 0 while the line climbs past the top of the screen to -15 in the
  // frame where the square locks.
  EXPECT_EQ(LineY(kit.Frames[48]), -15);
  EXPECT_EQ(game.Screen, ScreenResults);
  EXPECT_EQ(Board[1][4], CellLanded);
}

TEST_F(PlayTest, TheLineTimerGrowsInEveryModeButOnlyModeYSpendsIt) {
  struct Case {
    int Mode;
    int TimerBefore;
    int LineInFirstFrame;
    int TimerAfter;  // five frames of 10 ms add 40 ms
  };
  // A 5000 ms backlog still yields just one pixel in mode Y and the timer restarts, while modes F
  // and M only add to it; for example, F goes from 5000 to 5040.
  const std::vector<Case> cases = {
      {ModeY, 5000, 382, 40}, {ModeY, 249, 383, 30}, {ModeF, 5000, 383, 5040}, {ModeM, 0, 383, 40}};
  for (const Case& test : cases) {
    NewGame(test.Mode);
    kit.CloseAfterFrame = 5;
    game.LineRiseTimer = test.TimerBefore;
    RunPlay(game);
    EXPECT_EQ(LineY(kit.Frames[0]), test.LineInFirstFrame) << test.Mode << " " << test.TimerBefore;
    EXPECT_EQ(game.LineRiseTimer, test.TimerAfter) << test.Mode << " " << test.TimerBefore;
  }
}

// The first square is pushed up to the ceiling and locks in frame 22; the next starts in frame 23.
class PieceChangeTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Twelve Up presses in frames 0 to 22 push the first square up to the ceiling.
    PressEveryOtherFrame(kit, KeyUp, 0, 22);
    kit.CloseAfterFrame = 45;
  }
};

TEST_F(PieceChangeTest, ClearRepeatsStay150MsApartAndWaitForTheNextPiece) {
  game.ClearEcho = 2;
  RunPlay(game);
  // The first repeat sounds at frame 15, 150 ms in; the second waits for the piece that starts at
  // frame 23 and sounds 150 ms after it, at frame 38.
  std::vector<int> expected = {15, 38};
  EXPECT_EQ(FramesWithSound(kit, ClearSound), expected);
  EXPECT_EQ(kit.Frames[38].Time - kit.Frames[23].Time, 150);
  EXPECT_EQ(game.ClearEcho, 0);
}

TEST_F(PieceChangeTest, AKeyHeldIntoTheNextPieceActsOnceAndANewPressThereActsAtOnce) {
  kit.Hold(KeyLeft, 21, 30);
  kit.Press(KeyRight, 23);
  RunPlay(game);
  ASSERT_TRUE(ScriptedKit::Draws(kit.Frames[22], "image/block-face.png", 96, 32));
  // Twelve Up presses, one Left for the whole hold and the Right at frame 23 make 14 move sounds:
  // the hold that carries into the new square does not move it.
  EXPECT_EQ(FramesWithSound(kit, MoveSound).size(), 12u + 1u + 1u);
  std::vector<std::string> right = {MoveSound};
  EXPECT_EQ(kit.Frames[23].Sounds, right);
  // The new square: moved right once, never left.
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[23], "image/block-face.png", 160, 384));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[23], "image/block-face.png", 192, 384));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[30], "image/block-face.png", 192, 384));
}

TEST_F(PlayTest, TheConfirmingZTurnsTheFirstPieceOnlyWhenThePlayZCounterStoodAtZero) {
  for (int counter : {0, 1}) {
    NewGame(ModeF);
    // Z is held from frame 0, as the mode menu's confirming Z would be; the T turns only when
    // PlayZCounter is 0.
    kit.Hold(KeyZ, 0);
    kit.CloseAfterFrame = 3;
    kit.RandomQueue = {PieceT};
    game.PlayZCounter = counter;
    RunPlay(game);
    std::vector<int> expected;
    if (counter == 0) {
      expected = {0};
    }
    EXPECT_EQ(FramesWithSound(kit, TurnSound), expected) << counter;
  }
}

TEST_F(PlayTest, EscapeActsOnlyWhenAPieceStarts) {
  // Escape during a piece is ignored; the hold is read when the next piece starts at frame 23,
  // which ends the run before a second random draw.
  kit.Press(KeyEscape, 1);
  kit.Hold(KeyEscape, 5);
  PressEveryOtherFrame(kit, KeyUp, 0, 22);
  RunPlay(game);
  EXPECT_EQ(kit.FrameCount(), 23);
  EXPECT_EQ(kit.RandomRanges, std::vector<int>{6});
  EXPECT_EQ(game.Screen, ScreenPlay);
  EXPECT_EQ(game.GameOver, 0);
  EXPECT_EQ(Board[1][4], CellLanded);
}

TEST_F(PlayTest, AWindowClosedWhileAPieceRisesLandsItAndItMayScore) {
  // Row 11 lacks only columns 4 and 5, which the rising square fills; the window closes while the
  // piece is still live, yet it lands, clears row 11 for 100 points and records the clear sound
  // after the last presented frame.
  for (int c : {2, 3, 6, 7, 8, 9}) {
    Board[11][c] = CellLanded;
  }
  kit.Press(KeyUp, 0);
  kit.Press(KeyUp, 2);
  kit.CloseAfterFrame = 4;
  RunPlay(game);
  EXPECT_EQ(kit.FrameCount(), 4);
  EXPECT_EQ(game.Score, 100);
  EXPECT_EQ(Board[11][4], CellCleared);
  EXPECT_EQ(kit.Current.Sounds, std::vector<std::string>{ClearSound});
  EXPECT_EQ(kit.RandomRanges.size(), 1u);
}

TEST_F(PlayTest, TimersRunOnAcrossTheClocksWrap) {
  // Both starts give the same frames, including one 100 ms short of the largest int; for example,
  // 9 × 17 = 153 ms reaches the 150 ms repeat, and 59 × 17 = 1003 ms reaches the 1000 ms rise.
  for (int start : {1000, 0x7FFFFFFF - 100}) {
    NewGame(ModeY);
    kit.Now = start;
    kit.MsPerFrame = 17;
    kit.CloseAfterFrame = 120;
    game.ClearEcho = 1;
    RunPlay(game);
    EXPECT_EQ(FramesWithSound(kit, ClearSound), std::vector<int>{9}) << start;
    std::vector<int> rises = {59, 118};
    EXPECT_EQ(FramesWithSound(kit, MoveSound), rises) << start;
    EXPECT_EQ(LineY(kit.Frames[119]), 383 - 7) << start;
  }
}

}  // namespace
