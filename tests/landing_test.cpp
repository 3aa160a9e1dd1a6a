// Landing: the lock, the danger-zone test, the row rules of each mode, points and clear repeats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

// Counted by ClearSounds below; each scoring landing is expected to add it exactly once, and no
// landing that scores nothing adds it at all.
const char* const ClearSound = "sound/se_hibikinomori_system49.wav";

using BoardCopy = std::vector<std::vector<int>>;

// Snapshots the global Board into nested vectors, so that one EXPECT_EQ can compare two whole
// boards cell by cell over BoardRows by BoardColumns.
BoardCopy CopyBoard() {
  BoardCopy copy(BoardRows, std::vector<int>(BoardColumns));
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      copy[r][c] = Board[r][c];
    }
  }
  return copy;
}

// A full row of landed cells but for one falling cell, which the lock completes.
void AlmostFullRow(int r, int fallingColumn) {
  // Columns 2 to 9 are the well; for example, AlmostFullRow(5, 4) leaves Board[5][4] falling and
  // the other seven cells of row 5 landed.
  for (int c = 2; c <= 9; ++c) {
    Board[r][c] = c == fallingColumn ? CellFalling : CellLanded;
  }
}

class LandingTest : public ::testing::Test {
 protected:
  // Every test starts on the play screen in mode F with the piece flagged as landed, which is the
  // state LandPiece meets when a piece locks; the tests check that the flag drops back to 0.
  void SetUp() override {
    SetStartValues(game);
    LoadAssets(game);
    game.Screen = ScreenPlay;
    game.GameMode = ModeF;
    FallingPiece.Landed = 1;
  }

  // Counts over every recorded sound, not just one frame's, so a second clear sound anywhere shows
  // up as 2.
  int ClearSounds() const {
    int count = 0;
    for (const std::string& sound : kit.AllSounds()) {
      count += sound == ClearSound ? 1 : 0;
    }
    return count;
  }

  TempPlayFolder folder;
  ScriptedKit kit;
  GameState game;
};

TEST_F(LandingTest, PointsSoundAndRepeatsByModeAndRowCount) {
  struct Case {
    int Mode;
    int Rows;
    int Points;
    int EchoAfter;  // a repeat of 1 is pending before the landing
  };
  // Modes F and M score 100 times the square of the row count (100, 400, 900), while mode Y scores
  // 100, 300, 600; with ClearEcho at 1 beforehand, three rows raise it to 2 and fewer rows leave
  // it at 1.
  const std::vector<Case> cases = {
      {ModeF, 1, 100, 1}, {ModeF, 2, 400, 1}, {ModeF, 3, 900, 2},
      {ModeM, 1, 100, 1}, {ModeM, 2, 400, 1}, {ModeM, 3, 900, 2},
      {ModeY, 1, 100, 1}, {ModeY, 2, 300, 1}, {ModeY, 3, 600, 2},
  };
  for (const Case& test : cases) {
    RestoreStartBoard();
    // The kit record carries over between cases, so this clear keeps ClearSounds counting only
    // this landing.
    kit.Current.Sounds.clear();
    game.GameMode = test.Mode;
    game.Score = 500;
    game.ClearEcho = 1;
    for (int k = 0; k < test.Rows; ++k) {
      // Each row's falling cell sits one column further right; for example, three rows put them at
      // (5,3), (6,4) and (7,5).
      AlmostFullRow(5 + k, 3 + k);
    }
    LandPiece(game, LandingPlay);
    std::string name = "mode " + std::to_string(test.Mode) + ", rows " + std::to_string(test.Rows);
    EXPECT_EQ(game.Score, 500 + test.Points) << name;
    EXPECT_EQ(game.ClearEcho, test.EchoAfter) << name;
    EXPECT_EQ(ClearSounds(), 1) << name;
    EXPECT_EQ(game.GameOver, 0) << name;
    EXPECT_EQ(FallingPiece.Landed, 0) << name;
    // Modes F and M leave full rows in place marked cleared, while mode Y removes them, so the
    // checked end columns read empty there.
    int expected = test.Mode == ModeY ? CellEmpty : CellCleared;
    for (int k = 0; k < test.Rows; ++k) {
      EXPECT_EQ(Board[5 + k][2], expected) << name;
      EXPECT_EQ(Board[5 + k][9], expected) << name;
    }
  }
}

TEST_F(LandingTest, NoRowNoPointsNoSoundAndNoRepeatChange) {
  game.ClearEcho = 2;
  Board[5][4] = CellFalling;
  // Row 6 is already cleared across the well, which is not a full row of landed cells, so nothing
  // scores; the falling cell still locks.
  Board[6][4] = CellCleared;  // a cleared row never scores again
  for (int c = 2; c <= 9; ++c) {
    Board[6][c] = CellCleared;
  }
  LandPiece(game, LandingPlay);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(game.ClearEcho, 2);
  EXPECT_EQ(ClearSounds(), 0);
  EXPECT_EQ(Board[5][4], CellLanded);
}

TEST_F(LandingTest, ModeFClearsRowsFiveAndSevenAndLeavesRowSix) {
  // Rows 5 and 7 are full but row 6 is not, so mode F clears rows that are not adjacent and keeps
  // the row between as it was, apart from emptying nothing but its gaps; two rows give 400.
  AlmostFullRow(5, 4);
  AlmostFullRow(7, 4);
  Board[6][4] = CellFalling;
  Board[6][5] = CellLanded;
  LandPiece(game, LandingPlay);
  for (int c = 2; c <= 9; ++c) {
    EXPECT_EQ(Board[5][c], CellCleared);
    EXPECT_EQ(Board[7][c], CellCleared);
    EXPECT_EQ(Board[6][c], c == 4 || c == 5 ? CellLanded : CellEmpty);
  }
  EXPECT_EQ(game.Score, 400);
  EXPECT_EQ(game.ClearEcho, 1);
  EXPECT_EQ(ClearSounds(), 1);
}

TEST_F(LandingTest, ModeYRemovesBothRowsAndMovesOnlyTheWellUp) {
  game.GameMode = ModeY;
  game.DangerRow = 15;  // lets the rows below hold blocks
  Board[4][6] = CellLanded;
  AlmostFullRow(5, 4);
  AlmostFullRow(6, 7);
  // One landed block per row at column 2 + r % 8 (row 7 at 9, row 8 at 2, up to row 14 at 8) forms
  // a diagonal that makes the two-row shift visible.
  for (int r = 7; r <= 14; ++r) {
    Board[r][2 + r % 8] = CellLanded;
  }
  Board[7][15] = CellLanded;  // outside the well: never moves
  // Falling cells are made landed before the snapshot, because after the lock the piece cells are
  // landed and the expected board must show that; the two falling cells are put back just before
  // LandPiece.
  for (auto& row : Board) {
    for (int& cell : row) {
      cell = cell == CellFalling ? CellLanded : cell;
    }
  }
  BoardCopy before = CopyBoard();
  BoardCopy expected = before;
  // Each well row from 5 down takes the row two below it, and rows 13 and 14 end empty; for
  // example, row 5 gets row 7's block at column 9, while row 4 above the removed rows stays put.
  for (int r = 5; r <= 14; ++r) {
    for (int c = 2; c <= 9; ++c) {
      expected[r][c] = r + 2 <= 14 ? before[r + 2][c] : CellEmpty;
    }
  }
  Board[5][4] = CellFalling;
  Board[6][7] = CellFalling;
  LandPiece(game, LandingPlay);
  EXPECT_EQ(CopyBoard(), expected);
  EXPECT_EQ(game.Score, 300);
  EXPECT_EQ(game.ClearEcho, 1);
  EXPECT_EQ(Board[14][1], CellWall);
  EXPECT_EQ(Board[14][10], CellWall);
}

TEST_F(LandingTest, ModeYRemovesThreeAdjacentFullRows) {
  game.GameMode = ModeY;
  game.DangerRow = 15;
  // The three falling cells lie on a diagonal; once the rows go, no block is left anywhere in the
  // well.
  AlmostFullRow(8, 2);
  AlmostFullRow(9, 3);
  AlmostFullRow(10, 4);
  LandPiece(game, LandingPlay);
  for (int r = 1; r <= 14; ++r) {
    for (int c = 2; c <= 9; ++c) {
      EXPECT_EQ(Board[r][c], CellEmpty) << r << "," << c;
    }
  }
  EXPECT_EQ(game.Score, 600);
  EXPECT_EQ(game.ClearEcho, 2);
}

TEST_F(LandingTest, GameOverScoresNothingEvenWhenThePieceCompletedARow) {
  // With the start values, a cell locked at row 12 ends the game; that check wins over scoring, so
  // the completed row 11 stays landed, unscored and silent, and no frame is drawn.
  AlmostFullRow(11, 5);
  Board[12][5] = CellFalling;
  LandPiece(game, LandingPlay);
  EXPECT_EQ(game.GameOver, 1);
  EXPECT_EQ(game.Screen, ScreenResults);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(ClearSounds(), 0);
  for (int c = 2; c <= 9; ++c) {
    EXPECT_EQ(Board[11][c], CellLanded);
  }
  EXPECT_EQ(Board[12][5], CellLanded);
  EXPECT_EQ(FallingPiece.Landed, 0);
  EXPECT_TRUE(kit.Frames.empty());
}

TEST_F(LandingTest, AGameAlreadyOverLocksThePieceButScoresNothing) {
  // With GameOver already set, a demo landing still turns falling cells landed, but it neither
  // clears, scores, plays a sound nor changes the screen.
  game.GameOver = 1;
  game.Screen = ScreenDemoReturn;
  AlmostFullRow(5, 5);
  LandPiece(game, LandingDemo);
  EXPECT_EQ(Board[5][5], CellLanded);
  EXPECT_EQ(Board[5][2], CellLanded);
  EXPECT_EQ(game.Score, 0);
  EXPECT_EQ(ClearSounds(), 0);
  EXPECT_EQ(game.Screen, ScreenDemoReturn);
}

TEST_F(LandingTest, TheDangerZoneRunsFromDangerRowToTheBottomOverAllColumns) {
  struct Case {
    int DangerRow;
    int Row;
    int Column;
    int GameOver;
  };
  // A row at or below DangerRow ends the game in any column, even 19 and 0 outside the well;
  // DangerRow 0 or below includes row 0, while 15 and 40 lie below row 14 and so nothing triggers.
  const std::vector<Case> cases = {
      {12, 12, 4, 1}, {12, 11, 4, 0}, {12, 14, 19, 1}, {1, 1, 2, 1},   {0, 0, 15, 1},
      {-5, 0, 15, 1}, {15, 14, 4, 0}, {40, 14, 4, 0},  {11, 11, 0, 1},
  };
  for (const Case& test : cases) {
    RestoreStartBoard();
    // A previous case may have ended the game and switched the screen, so both are reset before
    // each case.
    game.GameOver = 0;
    game.Screen = ScreenPlay;
    game.DangerRow = test.DangerRow;
    Board[test.Row][test.Column] = CellFalling;
    LandPiece(game, LandingPlay);
    EXPECT_EQ(game.GameOver, test.GameOver)
        << "danger row " << test.DangerRow << ", cell " << test.Row << "," << test.Column;
  }
}

TEST_F(LandingTest, OnlyLandedCellsCountInTheDangerZone) {
  for (int c = 2; c <= 9; ++c) {
    Board[13][c] = CellCleared;
  }
  Board[3][4] = CellFalling;
  LandPiece(game, LandingPlay);
  EXPECT_EQ(game.GameOver, 0);
}

// Codes that are not known cell kinds are reset to empty by the lock, whether inside or outside
// the well, while the wall at Board[0][1] is kept.
TEST_F(LandingTest, CellsWithUnknownCodesAreEmptied) {
  Board[3][4] = CellFalling;
  Board[2][17] = 7;
  Board[1][0] = -2;
  LandPiece(game, LandingPlay);
  EXPECT_EQ(Board[2][17], CellEmpty);
  EXPECT_EQ(Board[1][0], CellEmpty);
  EXPECT_EQ(Board[0][1], CellWall);
  EXPECT_EQ(Board[3][4], CellLanded);
}

}  // namespace
