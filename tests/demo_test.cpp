// The demo and the return to the title: fades, blinking prompt, random actions, what carries over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

// The colour scale each frame was drawn at, from its first draw.
std::vector<int> Scales(const ScriptedKit& kit, int from, int to) {
  std::vector<int> scales;
  for (int k = from; k < to; ++k) {
    scales.push_back(kit.Frames[k].Draws.at(0).ScaleRed);
  }
  return scales;
}

std::vector<int> Steps(int first, int step, int count) {
  std::vector<int> values;
  for (int k = 0; k < count; ++k) {
    values.push_back(first + step * k);
  }
  return values;
}

const DrawCall* FindDraw(const FrameRecord& frame, const std::string& image) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image) {
      return &draw;
    }
  }
  return nullptr;
}

bool BoardHoldsOnlyWallsAndEmptyCells() {
  for (auto& row : Board) {
    for (int cell : row) {
      if (cell != CellEmpty && cell != CellWall) {
        return false;
      }
    }
  }
  return true;
}

// The demo as the title's fade leaves it; the random queue, empty, spawns squares moving left.
class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartValues(game);
    LoadAssets(game);
    game.Screen = ScreenDemo;
    game.GameMode = ModeF;
    game.Brightness = -1;
    game.IdleTimer = 10000;
    SetDrawColourScale(7, 7, 7);
    kit.MsPerFrame = 10;
  }

  TempPlayFolder folder;
  ScriptedKit kit;
  GameState game;
};

TEST_F(DemoTest, FadesInFromBlackByFourAFrame) {
  kit.CloseAfterFrame = 70;
  RunDemo(game);
  std::vector<int> expected;
  for (int k = 0; k < 70; ++k) {
    expected.push_back(std::min(255, std::max(0, 4 * k - 1)));
  }
  EXPECT_EQ(Scales(kit, 0, 70), expected);
  std::vector<std::string> scaleCalls;
  for (const std::string& event : kit.Events) {
    if (event.rfind("SetDrawColourScale:", 0) == 0) {
      scaleCalls.push_back(event);
    }
  }
  ASSERT_GE(scaleCalls.size(), 3u);
  EXPECT_EQ(scaleCalls[1], "SetDrawColourScale:-1");  // the first frame: black
  EXPECT_EQ(scaleCalls[2], "SetDrawColourScale:3");
  // Closed at frame 70: the square lands in the danger zone and its fade-out shows nothing.
  EXPECT_EQ(kit.FrameCount(), 70);
  EXPECT_EQ(game.Screen, ScreenDemoReturn);
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(DemoTest, TheDemoPictureHasItsBadgePromptAndScore) {
  kit.CloseAfterFrame = 1;
  game.Score = 1200;
  RunDemo(game);
  std::vector<std::string> expected = {
      "image/stage.png@0,0",          "image/de.png@464,352",        "image/block-face.png@96,384",
      "image/block-face.png@128,384", "image/block-face.png@96,416", "image/block-face.png@128,416",
      "image/line.png@14,383",        "image/Z.png@160,384",         "image/number.png[1]@480,384",
      "image/number.png[2]@496,384",  "image/number.png[0]@512,384", "image/number.png[0]@528,384"};
  EXPECT_EQ(ScriptedKit::Picture(kit.Frames.at(0)), expected);
  EXPECT_EQ(kit.Frames[0].Draws.back().BlendMode, BlendNone);
}

TEST_F(DemoTest, ZLeavesWithASixteenStepFadeFromWhereTheFadeInStood) {
  struct Case {
    int ZFrame;
    std::vector<int> FadeScales;
  };
  const std::vector<Case> cases = {{0, {}}, {25, Steps(99, -16, 7)}, {70, Steps(255, -16, 16)}};
  for (const Case& test : cases) {
    RestoreStartBoard();
    SetStartValues(game);
    LoadAssets(game);
    game.GameMode = ModeF;
    game.Brightness = -1;
    game.IdleTimer = 10000;
    kit.Frames.clear();
    kit.Holds.clear();
    kit.RandomRanges.clear();
    kit.Press(KeyZ, test.ZFrame);
    RunDemo(game);
    ASSERT_FALSE(kit.Stuck);
    ASSERT_EQ(kit.FrameCount(), test.ZFrame + static_cast<int>(test.FadeScales.size()))
        << test.ZFrame;
    EXPECT_EQ(Scales(kit, test.ZFrame, kit.FrameCount()), test.FadeScales) << test.ZFrame;
    for (int k = test.ZFrame; k < kit.FrameCount(); ++k) {
      EXPECT_EQ(FindDraw(kit.Frames[k], "image/Z.png"), nullptr) << k;
      EXPECT_NE(FindDraw(kit.Frames[k], "image/de.png"), nullptr) << k;
    }
    EXPECT_EQ(game.GameOver, 1);
    EXPECT_EQ(game.Screen, ScreenDemoReturn);
    EXPECT_EQ(game.PlayZCounter, 1);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(kit.RandomRanges.size(), 3u + 2u * (test.ZFrame > 0 ? 1u : 0u)) << test.ZFrame;
  }
}

// Left with Z, the square lands where it is, in the danger zone: the game-over fade still runs,
// and as the leave fade has already taken the brightness below 0 it ends at its first check.
TEST_F(DemoTest, ALeftDemoWhosePieceLandsInTheDangerZoneRunsTheEmptyGameOverFade) {
  kit.Press(KeyZ, 25);
  RunDemo(game);
  ASSERT_FALSE(kit.Stuck);
  ASSERT_EQ(kit.FrameCount(), 25 + 7);
  auto lastPresent = std::find(kit.Events.rbegin(), kit.Events.rend(), "Present").base();
  std::vector<std::string> afterLastFrame(lastPresent, kit.Events.end());
  // The leave fade's last pump and check, the game-over fade's pump and check, then the piece
  // loop's pump and its check before a spawn, which the game over stops.
  std::vector<std::string> expected = {"Pump", "Clear", "Pump",    "Clear",
                                       "Pump", "Clear", "ReadKeys"};
  EXPECT_EQ(afterLastFrame, expected);
  EXPECT_EQ(game.Screen, ScreenDemoReturn);
}

TEST_F(DemoTest, AGameOverFadesOutInThirtyTwoStepsOfEight) {
  // A full landed row above the spawn: the timed rise at frame 100 is blocked and the square
  // locks in the danger zone.
  for (int c = 2; c <= 9; ++c) {
    Board[11][c] = CellLanded;
  }
  RunDemo(game);
  ASSERT_FALSE(kit.Stuck);
  ASSERT_EQ(kit.FrameCount(), 101 + 32);
  EXPECT_EQ(Scales(kit, 101, 133), Steps(255, -8, 32));
  EXPECT_EQ(game.Brightness, -1);
  EXPECT_EQ(game.Screen, ScreenDemoReturn);
  EXPECT_EQ(game.Score, 0);
  EXPECT_TRUE(FramesWithSound(kit, ClearSound).empty());
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(DemoTest, ThePromptBlinksInA131FrameCycle) {
  kit.CloseAfterFrame = 140;
  RunDemo(game);
  std::vector<int> cycle = Steps(0, 4, 65);  // 0 .. 256
  std::vector<int> falling = Steps(252, -4, 64);
  cycle.insert(cycle.end(), falling.begin(), falling.end());
  cycle.push_back(-4);
  cycle.push_back(-4);
  ASSERT_EQ(cycle.size(), 131u);
  for (int k = 0; k < 140; ++k) {
    const DrawCall* prompt = FindDraw(kit.Frames[k], "image/Z.png");
    ASSERT_NE(prompt, nullptr) << k;
    int alpha = cycle[k % 131];
    EXPECT_EQ(prompt->BlendAmount, std::min(255, std::max(0, alpha))) << k;
    EXPECT_EQ(prompt->BlendMode, BlendAlpha) << k;
  }
}

TEST_F(DemoTest, TheFirstActionComesInTheFirstFrameAndLaterOnesAfter700MsAndTheDelay) {
  // Piece type, then extra delay and next action in turn.
  kit.RandomQueue = {PieceT, 20, 2, 35, 3, 0, 1};
  kit.CloseAfterFrame = 150;
  RunDemo(game);
  std::vector<int> moves = {0, 100, 144};  // right, the timed rise, up
  EXPECT_EQ(FramesWithSound(kit, MoveSound), moves);
  EXPECT_EQ(FramesWithSound(kit, TurnSound), std::vector<int>{74});
  std::vector<int> ranges = {6, 50, 3, 50, 3, 50, 3, 50, 3};
  EXPECT_EQ(kit.RandomRanges, ranges);
}

TEST_F(DemoTest, ModeYLineAndDangerRowMoveAsInPlay) {
  game.GameMode = ModeY;
  kit.MsPerFrame = 250;
  kit.CloseAfterFrame = 34;
  RunDemo(game);
  for (int k = 0; k < 34; ++k) {
    EXPECT_EQ(FindDraw(kit.Frames[k], "image/line.png")->Y, 383 - k) << k;
  }
  EXPECT_EQ(game.DangerRow, 11);
}

TEST_F(DemoTest, EscapeHeldAtAPieceStartEndsTheDemoBeforeAnyFrame) {
  kit.Hold(KeyEscape, 0);
  RunDemo(game);
  EXPECT_EQ(kit.FrameCount(), 0);
  EXPECT_TRUE(kit.RandomRanges.empty());
  EXPECT_EQ(game.Screen, ScreenDemo);
}

// A demo in mode F pushes a square up twice into two rows that lack it; the timed rise then locks
// it, the rows clear, and Z leaves at the first frame of the next piece. Then the return, and a
// mode-Y game with Z held from its first frame.
class DemoAndAfterTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    kit.MsPerFrame = 100;
    for (int r : {10, 11}) {
      for (int c : {2, 3, 6, 7, 8, 9}) {
        Board[r][c] = CellLanded;
      }
    }
    Board[9][4] = CellLanded;
    kit.RandomQueue = {PieceSquare, 0, 1, 0, 1};
    kit.Press(KeyZ, 11);
  }
};

TEST_F(DemoAndAfterTest, ZAfterARowClearFadesWithTheShownDigitsAndStoresNothing) {
  RunDemo(game);
  ASSERT_FALSE(kit.Stuck);
  EXPECT_EQ(FramesWithSound(kit, ClearSound), std::vector<int>{11});
  EXPECT_EQ(game.Score, 400);
  EXPECT_EQ(game.ClearEcho, 1);
  ASSERT_EQ(kit.FrameCount(), 14);
  EXPECT_EQ(Scales(kit, 11, 14), Steps(43, -16, 3));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[13], "image/number.png[0]", 496, 384));
  EXPECT_EQ(game.PlayZCounter, 1);
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(DemoAndAfterTest, TheReturnResetsFadesTheTitleInAndLaterScreensKeepScale248) {
  RunDemo(game);
  RunDemoReturn(game);
  ASSERT_EQ(kit.FrameCount(), 14 + 32);
  EXPECT_EQ(Scales(kit, 14, 46), Steps(0, 8, 32));
  std::vector<std::string> title = {"image/title.png@0,0", "image/s_setu.png@200,224",
                                    "image/Tstart.png@160,416", "image/cursor.png@192,288"};
  EXPECT_EQ(ScriptedKit::Picture(kit.Frames[45]), title);
  EXPECT_EQ(game.Screen, ScreenTitle);
  EXPECT_EQ(game.Brightness, 255);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.GameMode, ModeNone);
  EXPECT_EQ(game.GameOver, 0);
  EXPECT_EQ(game.IdleTimer, 0);
  EXPECT_EQ(game.MenuCursor, 288);
  EXPECT_TRUE(BoardHoldsOnlyWallsAndEmptyCells());
  EXPECT_EQ(kit.ScaleRed, 248);

  // What the demo leaves behind acts in the next game: the line moves at once, the pending
  // repeat sounds 150 ms into the first piece, and the Z counter at 1 keeps a held Z from turning.
  game.GameMode = ModeY;
  game.Screen = ScreenPlay;
  kit.Hold(KeyZ, 46);
  kit.CloseAfterFrame = 46 + 5;
  RunPlay(game);
  EXPECT_EQ(FindDraw(kit.Frames[46], "image/line.png")->Y, 382);
  EXPECT_EQ(FramesWithSound(kit, ClearSound), (std::vector<int>{11, 48}));
  EXPECT_TRUE(FramesWithSound(kit, TurnSound).empty());
  EXPECT_EQ(kit.Frames[46].Draws[0].ScaleRed, 248);
}

TEST(DemoReturn, WaitsForZToBeReleasedBeforeTheTitle) {
  TempPlayFolder folder;
  ScriptedKit kit;
  GameState game;
  SetStartValues(game);
  LoadAssets(game);
  game.Screen = ScreenDemoReturn;
  kit.KeyScript = [](const ScriptedKit& k, char* keys) { keys[KeyZ] = k.ReadCalls <= 3 ? 1 : 0; };
  RunDemoReturn(game);
  EXPECT_EQ(kit.FrameCount(), 32);
  EXPECT_EQ(kit.ReadCalls, 4);
  EXPECT_EQ(game.Screen, ScreenTitle);
}

TEST(DemoReturn, AClosedWindowSkipsTheFramesButNotTheReset) {
  TempPlayFolder folder;
  ScriptedKit kit;
  GameState game;
  SetStartValues(game);
  LoadAssets(game);
  game.Screen = ScreenDemoReturn;
  game.GameOver = 1;
  game.Brightness = -5;
  Board[5][5] = CellCleared;
  kit.CloseWindow();
  RunDemoReturn(game);
  EXPECT_EQ(kit.FrameCount(), 0);
  EXPECT_EQ(kit.ReadCalls, 0);
  EXPECT_EQ(game.Screen, ScreenTitle);
  EXPECT_EQ(game.Brightness, 255);
  EXPECT_EQ(game.GameOver, 0);
  EXPECT_TRUE(BoardHoldsOnlyWallsAndEmptyCells());
}

}  // namespace
