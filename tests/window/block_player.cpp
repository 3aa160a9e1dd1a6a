// The player's own model of the seven shapes, the move rule and a row-completing placement search.
#include "tests/window/block_player.h"

#include <vector>

namespace {

// A (row, column) pair, relative to the piece's 3 x 3 box in the shape tables and absolute on the
// board once offset.
struct Cell {
  int Row;
  int Column;
};

// Box cells (row, column) of each shape as it appears, in the order of the game's piece types.
const std::vector<std::vector<Cell>> SpawnShapes = {
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 1}, {1, 2}},
    {{0, 2}, {1, 0}, {1, 1}, {1, 2}}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}},
    {{0, 1}, {0, 2}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}},
    {{1, 0}, {1, 1}, {1, 2}}};

// Columns 2 to 9 lie between the side walls at columns 1 and 10; rows at or past 12 are the danger
// zone.
constexpr int FirstWellColumn = 2;
constexpr int LastWellColumn = 9;
constexpr int DangerRow = 12;

using Grid = std::vector<std::vector<int>>;

// A quarter turn clockwise about the box's centre takes (i, j) to (j, 2 - i).
std::vector<Cell> ShapeAt(int type, int turns, int boxRow, int boxColumn) {
  std::vector<Cell> cells = SpawnShapes[type];
  // The turn count is first brought into 0 to 3, so -1 turns as 3; cell (0, 0) turned once goes to
  // (0, 2), and the box offset is added only after turning.
  for (int turn = 0; turn < ((turns % 4) + 4) % 4; ++turn) {
    for (Cell& cell : cells) {
      cell = {cell.Column, 2 - cell.Row};
    }
  }
  for (Cell& cell : cells) {
    cell.Row += boxRow;
    cell.Column += boxColumn;
  }
  return cells;
}

// The board without the rising piece.
Grid SettledGrid(const WindowFrame& frame) {
  Grid grid(BoardRows, std::vector<int>(BoardColumns));
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      grid[r][c] = frame.BoardCells[r][c] == CellFalling ? CellEmpty : frame.BoardCells[r][c];
    }
  }
  return grid;
}

bool Fits(const Grid& grid, const std::vector<Cell>& cells) {
  // A cell off the board or on any non-empty cell fails, so walls, ceiling, landed and cleared
  // cells all block.
  for (const Cell& cell : cells) {
    if (cell.Row < 0 || cell.Row >= BoardRows || cell.Column < 0 || cell.Column >= BoardColumns ||
        grid[cell.Row][cell.Column] != CellEmpty) {
      return false;
    }
  }
  return true;
}

int RowsCompleted(Grid* grid) {
  int rows = 0;
  // Row 0 is the ceiling; a row counts when all eight well cells are landed, and it is marked
  // cleared rather than removed, so it still fills its columns.
  for (int r = 1; r < BoardRows; ++r) {
    bool full = true;
    for (int c = FirstWellColumn; c <= LastWellColumn; ++c) {
      full = full && (*grid)[r][c] == CellLanded;
    }
    if (full) {
      ++rows;
      for (int c = FirstWellColumn; c <= LastWellColumn; ++c) {
        (*grid)[r][c] = CellCleared;
      }
    }
  }
  return rows;
}

// Rows grow down from the ceiling, so a column's depth is its lowest filled row, and an empty
// cell above a filled one can never be reached again.
double Judge(Grid grid, const std::vector<Cell>& landed) {
  // The grid is taken by value, so marking the landing changes only this copy.
  bool dangerous = false;
  for (const Cell& cell : landed) {
    grid[cell.Row][cell.Column] = CellLanded;
    dangerous = dangerous || cell.Row >= DangerRow;
  }
  const int rows = RowsCompleted(&grid);
  int depths[BoardColumns] = {};
  int holes = 0;
  for (int c = FirstWellColumn; c <= LastWellColumn; ++c) {
    for (int r = 1; r < BoardRows; ++r) {
      if (grid[r][c] != CellEmpty) {
        // Scanning down overwrites the depth, leaving the deepest non-empty row, or 0 for an empty
        // column.
        depths[c] = r;
      }
    }
    for (int r = 1; r < depths[c]; ++r) {
      holes += grid[r][c] == CellEmpty ? 1 : 0;
    }
  }
  int total = 0;
  int bumps = 0;
  for (int c = FirstWellColumn; c <= LastWellColumn; ++c) {
    total += depths[c];
    if (c < LastWellColumn) {
      bumps += depths[c] > depths[c + 1] ? depths[c] - depths[c + 1] : depths[c + 1] - depths[c];
    }
  }
  // With one completed row, total depth 40, no holes and bumps 6, the score is 8 - 20.4 - 1.08 =
  // -13.48; a landing in the danger zone loses 100 more.
  return 8.0 * rows - 0.51 * total - 3.0 * holes - 0.18 * bumps - (dangerous ? 100.0 : 0.0);
}

// Turns first, then sideways steps, then straight up until blocked; empty when a step is blocked.
std::vector<Cell> LandingCells(const Grid& grid, int type, const FallingPieceState& piece,
                               int turns, int boxColumn) {
  int row = piece.BoxRow;
  int column = piece.BoxColumn;
  // Each turn state on the way must fit at the starting box, one turn at a time.
  for (int turn = 1; turn <= turns; ++turn) {
    if (!Fits(grid, ShapeAt(type, piece.RotationCount + turn, row, column))) {
      return {};
    }
  }
  const int state = piece.RotationCount + turns;
  while (column != boxColumn) {
    column += boxColumn > column ? 1 : -1;
    if (!Fits(grid, ShapeAt(type, state, row, column))) {
      return {};
    }
  }
  // Moving to row - 1 goes toward the ceiling; the piece stops at the last row that fits.
  while (Fits(grid, ShapeAt(type, state, row - 1, column))) {
    --row;
  }
  return ShapeAt(type, state, row, column);
}

}  // namespace

bool ShowsRisingPiece(const WindowFrame& frame) {
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (frame.BoardCells[r][c] == CellFalling) {
        return true;
      }
    }
  }
  return false;
}

bool ShowsGameOver(const WindowFrame& frame) {
  for (int r = DangerRow; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (frame.BoardCells[r][c] == CellLanded) {
        return true;
      }
    }
  }
  return false;
}

int RisingPieceType(const WindowFrame& frame) {
  // Each type is placed at the frame's box and turn state; it matches only when all its cells show
  // falling and the board shows no other falling cell, so the three-cell shape cannot match a
  // four-cell piece.
  for (int type = 0; type < static_cast<int>(SpawnShapes.size()); ++type) {
    const std::vector<Cell> cells =
        ShapeAt(type, frame.Piece.RotationCount, frame.Piece.BoxRow, frame.Piece.BoxColumn);
    int falling = 0;
    bool all = true;
    for (int r = 0; r < BoardRows; ++r) {
      for (int c = 0; c < BoardColumns; ++c) {
        falling += frame.BoardCells[r][c] == CellFalling ? 1 : 0;
      }
    }
    for (const Cell& cell : cells) {
      all = all && cell.Row >= 0 && cell.Row < BoardRows && cell.Column >= 0 &&
            cell.Column < BoardColumns && frame.BoardCells[cell.Row][cell.Column] == CellFalling;
    }
    if (all && falling == static_cast<int>(cells.size())) {
      return type;
    }
  }
  return -1;
}

Placement ChoosePlacement(const WindowFrame& frame, int type) {
  const Grid grid = SettledGrid(frame);
  Placement best;
  // bestScore is read only after a first placement is found, since Found is false until then.
  double bestScore = 0;
  for (int turns = 0; turns < 4; ++turns) {
    // Box columns 0 to BoardColumns - 3 are tried; LandingCells rejects any that a turn or step
    // cannot reach.
    for (int column = 0; column < BoardColumns - 2; ++column) {
      const std::vector<Cell> cells = LandingCells(grid, type, frame.Piece, turns, column);
      if (cells.empty()) {
        continue;
      }
      const double score = Judge(grid, cells);
      // The strict > keeps the first placement of equal score, in order of fewer turns, then lower
      // column.
      if (!best.Found || score > bestScore) {
        // Turns holds the absolute turn state mod 4, not the number of turns to make.
        best = {true, (frame.Piece.RotationCount + turns) % 4, column};
        bestScore = score;
      }
    }
  }
  return best;
}

int SettledCells(const WindowFrame& frame) {
  int count = 0;
  // Row 0 and the wall columns are skipped, so only cells inside the well count.
  for (int r = 1; r < BoardRows; ++r) {
    for (int c = FirstWellColumn; c <= LastWellColumn; ++c) {
      const int cell = frame.BoardCells[r][c];
      count += cell == CellLanded || cell == CellCleared ? 1 : 0;
    }
  }
  return count;
}

int ClearedRows(const WindowFrame& frame) {
  int rows = 0;
  for (int r = 0; r < BoardRows; ++r) {
    // A row counts when its cell in column 2, the first well column, shows cleared; the other well
    // columns are not read.
    rows += frame.BoardCells[r][FirstWellColumn] == CellCleared ? 1 : 0;
  }
  return rows;
}
