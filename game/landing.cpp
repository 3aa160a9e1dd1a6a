// The landing of a piece: lock, the danger-zone test, full rows by the mode's rule, and scoring.
#include "game/game.h"

namespace {

enum { BottomRow = BoardRows - 1, MostRowsScored = 3 };

// Points for 1, 2 and 3 rows at once; index 0 is no row.
constexpr int ClearedRowPoints[MostRowsScored + 1] = {0, 100, 400, 900};
constexpr int RemovedRowPoints[MostRowsScored + 1] = {0, 100, 300, 600};

void LockFallingCells() {
  for (auto& row : Board) {
    for (int& cell : row) {
      if (cell == CellFalling) {
        cell = CellLanded;
      }
    }
  }
}

bool LandedCellInDangerZone(const GameState& game) {
  int first = game.DangerRow < 0 ? 0 : game.DangerRow;
  for (int r = first; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (Board[r][c] == CellLanded) {
        return true;
      }
    }
  }
  return false;
}

void EndGame(GameState& game, int setting) {
  game.GameOver = 1;
  game.Screen = setting == LandingDemo ? ScreenDemoReturn : ScreenResults;
}

bool RowIsFull(int r) {
  for (int c = WellLeftColumn; c <= WellRightColumn; ++c) {
    if (Board[r][c] != CellLanded) {
      return false;
    }
  }
  return true;
}

void MarkRowCleared(int r) {
  for (int c = WellLeftColumn; c <= WellRightColumn; ++c) {
    Board[r][c] = CellCleared;
  }
}

// The rows below move up one toward the ceiling and the bottom row is left empty; the walls and
// the columns outside the well stay where they are.
void RemoveRow(int r) {
  for (int k = r; k < BottomRow; ++k) {
    for (int c = WellLeftColumn; c <= WellRightColumn; ++c) {
      Board[k][c] = Board[k + 1][c];
    }
  }
  for (int c = WellLeftColumn; c <= WellRightColumn; ++c) {
    Board[BottomRow][c] = CellEmpty;
  }
}

// Rows are scanned from the bottom up, and a full row, once dealt with, is tested again before the
// scan moves on, as the game's rule has it. That second test never finds it full: modes F and M
// leave it cleared, and in mode Y what moves up into it comes from below, where the scan found no
// full row (the bottom row comes in empty). The rows above a removed row do not move, so each of
// them is still tested once.
int TakeFullRows(int mode) {
  int rows = 0;
  for (int r = BottomRow; r >= 0; --r) {
    while (RowIsFull(r)) {
      if (mode == ModeY) {
        RemoveRow(r);
      } else {
        MarkRowCleared(r);
      }
      rows += 1;
    }
  }
  return rows;
}

void ScoreRows(GameState& game, int rows) {
  if (rows < 1 || rows > MostRowsScored) {
    return;
  }
  const int* points = game.GameMode == ModeY ? RemovedRowPoints : ClearedRowPoints;
  game.Score += points[rows];
  PlaySound(game.Sounds.Clear);
  // The repeats replace any still pending from the landing before.
  if (rows >= 2) {
    game.ClearEcho = rows - 1;
  }
}

// Holds the board to its five cell codes.
void EmptyUnknownCells() {
  for (auto& row : Board) {
    for (int& cell : row) {
      if (cell < CellFalling || cell > CellCleared) {
        cell = CellEmpty;
      }
    }
  }
}

}  // namespace

bool LandPiece(GameState& game, int setting) {
  LockFallingCells();
  bool inDangerZone = LandedCellInDangerZone(game);
  if (inDangerZone) {
    EndGame(game, setting);
  }
  // A game already over (the demo left with Z, or the test above) scores nothing more.
  if (game.GameOver != 1) {
    ScoreRows(game, TakeFullRows(game.GameMode));
  }
  EmptyUnknownCells();
  FallingPiece.Landed = 0;
  return inDangerZone;
}
