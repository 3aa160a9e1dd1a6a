// The board rules: spawn patterns, the move rule's tested and written cells, turns and landing.
#include "game/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/scripted_kit.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;

CellSet FallingCells() {
  CellSet cells;
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (Board[r][c] == CellFalling) {
        cells.insert({r, c});
      }
    }
  }
  return cells;
}

void Spawn(int type, int boxRow = SpawnBoxRow, int boxColumn = SpawnBoxColumn) {
  FallingPiece = {boxColumn, boxRow, 0, 0};
  SpawnPiece(type);
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { RestoreStartBoard(); }
};

TEST_F(BoardTest, EachTypeSpawnsItsPatternAboveAnEmptyRow14) {
  const std::vector<std::pair<int, CellSet>> cases = {
      {PieceSquare, {{12, 4}, {12, 5}, {13, 4}, {13, 5}}},
      {PieceT, {{12, 5}, {13, 4}, {13, 5}, {13, 6}}},
      {PieceL, {{12, 6}, {13, 4}, {13, 5}, {13, 6}}},
      {PieceJ, {{12, 4}, {13, 4}, {13, 5}, {13, 6}}},
      {PieceS, {{12, 5}, {12, 6}, {13, 4}, {13, 5}}},
      {PieceZ, {{12, 4}, {12, 5}, {13, 5}, {13, 6}}},
      {PieceBar, {{13, 4}, {13, 5}, {13, 6}}},
  };
  for (const auto& [type, cells] : cases) {
    RestoreStartBoard();
    Spawn(type);
    EXPECT_EQ(FallingCells(), cells) << "type " << type;
    for (int c = 0; c < BoardColumns; ++c) {
      EXPECT_NE(Board[14][c], CellFalling) << "type " << type;
    }
  }
}

TEST_F(BoardTest, SpawnWritesTheWholeBoxAndNothingForAnUnknownType) {
  Board[14][5] = CellLanded;  // inside the box, below the pattern
  Spawn(PieceT);
  EXPECT_EQ(Board[14][5], CellEmpty);

  RestoreStartBoard();
  Spawn(7);
  Spawn(-1);
  EXPECT_TRUE(FallingCells().empty());
}

TEST_F(BoardTest, MovesAtTheWallsAndTheCeiling) {
  // Leftmost cell in column 2 cannot go left; rightmost in column 9 cannot go right.
  Spawn(PieceBar, 12, 2);
  CellSet before = FallingCells();
  ApplyPieceAction(PieceBar, ActionLeft);
  EXPECT_EQ(FallingCells(), before);
  EXPECT_EQ(FallingPiece.BoxColumn, 2);
  EXPECT_EQ(FallingPiece.Landed, 0);

  RestoreStartBoard();
  Spawn(PieceBar, 12, 7);
  before = FallingCells();
  ApplyPieceAction(PieceBar, ActionRight);
  EXPECT_EQ(FallingCells(), before);
  EXPECT_EQ(FallingPiece.Landed, 0);

  // A bar raised twelve times lies in row 1; the thirteenth rise lands it, and it cannot turn.
  RestoreStartBoard();
  Spawn(PieceBar);
  for (int k = 0; k < 12; ++k) {
    ApplyPieceAction(PieceBar, ActionUp);
  }
  EXPECT_EQ(FallingPiece.BoxRow, 0);
  EXPECT_EQ(FallingCells(), (CellSet{{1, 4}, {1, 5}, {1, 6}}));
  EXPECT_EQ(FallingPiece.Landed, 0);
  ApplyPieceAction(PieceBar, ActionUp);
  EXPECT_EQ(FallingPiece.Landed, 1);
  ApplyPieceAction(PieceBar, ActionRotate);
  EXPECT_EQ(FallingPiece.RotationCount, 0);
  EXPECT_EQ(FallingCells(), (CellSet{{1, 4}, {1, 5}, {1, 6}}));
  // Landed, it still moves sideways, and the flag stays set.
  ApplyPieceAction(PieceBar, ActionLeft);
  EXPECT_EQ(FallingCells(), (CellSet{{1, 3}, {1, 4}, {1, 5}}));
  EXPECT_EQ(FallingPiece.Landed, 1);
  ApplyPieceAction(PieceBar, ActionUp);
  EXPECT_EQ(FallingPiece.Landed, 1);
}

TEST_F(BoardTest, AnyNonEmptyValueAboveBlocksTheRiseAndLandsThePiece) {
  for (int obstacle : {int(CellLanded), int(CellCleared), int(CellWall), 7, -3}) {
    RestoreStartBoard();
    Spawn(PieceT);
    Board[11][5] = obstacle;
    CellSet before = FallingCells();
    ApplyPieceAction(PieceT, ActionUp);
    EXPECT_EQ(FallingCells(), before) << obstacle;
    EXPECT_EQ(FallingPiece.BoxRow, 12) << obstacle;
    EXPECT_EQ(FallingPiece.Landed, 1) << obstacle;
    EXPECT_EQ(Board[11][5], obstacle);
  }
}

TEST_F(BoardTest, OnlyTheEnteredCellsAreTested) {
  // T in state 0 moving up enters the cell above its top and those above the ends of its bar.
  Spawn(PieceT);
  Board[12][4] = CellLanded;
  ApplyPieceAction(PieceT, ActionUp);
  EXPECT_EQ(FallingPiece.Landed, 1);

  RestoreStartBoard();
  Spawn(PieceT);
  Board[11][4] = CellLanded;  // not entered by a rise of the T
  Board[11][6] = CellLanded;
  ApplyPieceAction(PieceT, ActionUp);
  EXPECT_EQ(FallingPiece.Landed, 0);
  EXPECT_EQ(FallingCells(), (CellSet{{11, 5}, {12, 4}, {12, 5}, {12, 6}}));
  EXPECT_EQ(Board[11][4], CellLanded);
  EXPECT_EQ(Board[11][6], CellLanded);

  // A flat bar turns upright with all four box corners landed: only top and bottom middle matter.
  RestoreStartBoard();
  Spawn(PieceBar, 6, 4);
  for (auto [r, c] : {std::pair{6, 4}, {6, 6}, {8, 4}, {8, 6}}) {
    Board[r][c] = CellLanded;
  }
  ApplyPieceAction(PieceBar, ActionRotate);
  EXPECT_EQ(FallingCells(), (CellSet{{6, 5}, {7, 5}, {8, 5}}));
  EXPECT_EQ(FallingPiece.RotationCount, 1);
  EXPECT_EQ(Board[6][4], CellLanded);
  EXPECT_EQ(Board[8][6], CellLanded);
}

TEST_F(BoardTest, TurnsFollowTheClockwiseStates) {
  // Four turns of T bring it back with a count of 4; a fifth gives state 1.
  Spawn(PieceT, 6, 4);
  CellSet spawned = FallingCells();
  for (int k = 0; k < 4; ++k) {
    ApplyPieceAction(PieceT, ActionRotate);
  }
  EXPECT_EQ(FallingCells(), spawned);
  EXPECT_EQ(FallingPiece.RotationCount, 4);
  ApplyPieceAction(PieceT, ActionRotate);
  EXPECT_EQ(FallingCells(), (CellSet{{6, 5}, {7, 5}, {7, 6}, {8, 5}}));

  // Two turns of S leave its cells one row lower.
  RestoreStartBoard();
  Spawn(PieceS, 6, 4);
  ApplyPieceAction(PieceS, ActionRotate);
  ApplyPieceAction(PieceS, ActionRotate);
  EXPECT_EQ(FallingCells(), (CellSet{{7, 5}, {7, 6}, {8, 4}, {8, 5}}));

  // The square never turns.
  RestoreStartBoard();
  Spawn(PieceSquare);
  ApplyPieceAction(PieceSquare, ActionRotate);
  EXPECT_EQ(FallingPiece.RotationCount, 0);
  EXPECT_EQ(FallingCells(), (CellSet{{12, 4}, {12, 5}, {13, 4}, {13, 5}}));
}

// The 3 x 3 box as rows of X (a piece cell) and . (any other cell), top to bottom, split by '/'.
std::string BoxPicture() {
  std::string picture;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      bool falling = Board[FallingPiece.BoxRow + i][FallingPiece.BoxColumn + j] == CellFalling;
      picture += falling ? 'X' : '.';
    }
    picture += i < 2 ? "/" : "";
  }
  return picture;
}

TEST_F(BoardTest, EveryTypeTurnsThroughItsFourStatesInTheBoxAndBackToItsSpawnPattern) {
  // Each type's shape after 0, 1, 2 and 3 clockwise turns in free space; a fourth turn brings the
  // first back. The square never turns.
  struct Case {
    int Type;
    std::array<const char*, 4> States;
  };
  const std::vector<Case> cases = {
      {PieceSquare, {"XX./XX./...", "XX./XX./...", "XX./XX./...", "XX./XX./..."}},
      {PieceT, {".X./XXX/...", ".X./.XX/.X.", ".../XXX/.X.", ".X./XX./.X."}},
      {PieceL, {"..X/XXX/...", ".X./.X./.XX", ".../XXX/X..", "XX./.X./.X."}},
      {PieceJ, {"X../XXX/...", ".XX/.X./.X.", ".../XXX/..X", ".X./.X./XX."}},
      {PieceS, {".XX/XX./...", ".X./.XX/..X", ".../.XX/XX.", "X../XX./.X."}},
      {PieceZ, {"XX./.XX/...", "..X/.XX/.X.", ".../XX./.XX", ".X./XX./X.."}},
      {PieceBar, {".../XXX/...", ".X./.X./.X.", ".../XXX/...", ".X./.X./.X."}},
  };
  for (const Case& c : cases) {
    RestoreStartBoard();
    Spawn(c.Type);
    for (int turns = 0; turns <= 4; ++turns) {
      if (turns > 0) {
        ApplyPieceAction(c.Type, ActionRotate);
      }
      const std::string expected = c.States[static_cast<size_t>(turns % 4)];
      EXPECT_EQ(BoxPicture(), expected) << "type " << c.Type << ", " << turns << " turns";
      // Nothing of the piece lies outside its box, which stays where it spawned.
      EXPECT_EQ(FallingCells().size(),
                static_cast<size_t>(std::count(expected.begin(), expected.end(), 'X')))
          << "type " << c.Type << ", " << turns << " turns";
      EXPECT_EQ(FallingPiece.BoxRow, SpawnBoxRow);
      EXPECT_EQ(FallingPiece.BoxColumn, SpawnBoxColumn);
      EXPECT_EQ(FallingPiece.RotationCount, c.Type == PieceSquare ? 0 : turns);
      EXPECT_EQ(FallingPiece.Landed, 0);
    }
  }
}

TEST_F(BoardTest, BlockedTurnsKeepTheState) {
  // An upright bar in column 2 needs the wall to turn; in column 3 it lies down over 2..4.
  Spawn(PieceBar, 6, 2);
  ApplyPieceAction(PieceBar, ActionRotate);  // upright in column 3
  ApplyPieceAction(PieceBar, ActionLeft);    // upright in column 2, box column 1
  EXPECT_EQ(FallingCells(), (CellSet{{6, 2}, {7, 2}, {8, 2}}));
  ApplyPieceAction(PieceBar, ActionRotate);
  EXPECT_EQ(FallingPiece.RotationCount, 1);
  EXPECT_EQ(FallingCells(), (CellSet{{6, 2}, {7, 2}, {8, 2}}));
  ApplyPieceAction(PieceBar, ActionRight);
  ApplyPieceAction(PieceBar, ActionRotate);
  EXPECT_EQ(FallingCells(), (CellSet{{7, 2}, {7, 3}, {7, 4}}));

  // A J in state 3 blocked from turning stays in state 3.
  RestoreStartBoard();
  Spawn(PieceJ, 6, 4);
  for (int k = 0; k < 3; ++k) {
    ApplyPieceAction(PieceJ, ActionRotate);
  }
  CellSet state3 = FallingCells();
  EXPECT_EQ(state3, (CellSet{{6, 5}, {7, 5}, {8, 4}, {8, 5}}));
  Board[6][4] = CellLanded;  // entered by state 0's top-left cell
  ApplyPieceAction(PieceJ, ActionRotate);
  EXPECT_EQ(FallingCells(), state3);
  EXPECT_EQ(FallingPiece.RotationCount, 3);
}

TEST_F(BoardTest, OutOfRangeTypeOrActionChangesNothing) {
  Spawn(PieceT);
  CellSet before = FallingCells();
  FallingPieceState piece = FallingPiece;
  for (auto [type, action] :
       {std::pair{7, int(ActionUp)}, {-1, int(ActionLeft)}, {int(PieceT), 0}, {int(PieceT), 5}}) {
    ApplyPieceAction(type, action);
    EXPECT_EQ(FallingCells(), before);
    EXPECT_EQ(FallingPiece.BoxRow, piece.BoxRow);
    EXPECT_EQ(FallingPiece.BoxColumn, piece.BoxColumn);
    EXPECT_EQ(FallingPiece.Landed, 0);
  }
}

TEST_F(BoardTest, EmptyBoardKeepsWallsAndOtherCodes) {
  Board[5][3] = CellFalling;
  Board[6][3] = CellLanded;
  Board[7][2] = CellCleared;
  Board[8][2] = 9;
  EmptyBoard();
  EXPECT_EQ(Board[5][3], CellEmpty);
  EXPECT_EQ(Board[6][3], CellEmpty);
  EXPECT_EQ(Board[7][2], CellEmpty);
  EXPECT_EQ(Board[8][2], 9);
  EXPECT_EQ(Board[0][1], CellWall);
  EXPECT_EQ(Board[14][10], CellWall);
}

}  // namespace
