// The board rules: walls, the seven shapes and their turns, spawning and the move rule.
#include "game/board.h"

namespace {

struct Cell {
  int Row;
  int Column;
};

// A shape is its cells inside the 3 x 3 box, listed by box row and box column.
struct Shape {
  int Count;
  Cell Cells[4];
};

constexpr Shape SpawnPatterns[7] = {
    {4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},  // PieceSquare  XX. / XX. / ...
    {4, {{0, 1}, {1, 0}, {1, 1}, {1, 2}}},  // PieceT       .X. / XXX / ...
    {4, {{0, 2}, {1, 0}, {1, 1}, {1, 2}}},  // PieceL       ..X / XXX / ...
    {4, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},  // PieceJ       X.. / XXX / ...
    {4, {{0, 1}, {0, 2}, {1, 0}, {1, 1}}},  // PieceS       .XX / XX. / ...
    {4, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},  // PieceZ       XX. / .XX / ...
    {3, {{1, 0}, {1, 1}, {1, 2}}},          // PieceBar     ... / XXX / ...
};

bool IsPieceType(int type) { return type >= PieceSquare && type <= PieceBar; }

// A quarter turn clockwise about the box's centre takes box cell (i, j) to (j, 2 - i).
Shape ShapeInState(int type, int state) {
  Shape shape = SpawnPatterns[type];
  for (int turn = 0; turn < state; ++turn) {
    for (int k = 0; k < shape.Count; ++k) {
      Cell old = shape.Cells[k];
      shape.Cells[k] = {old.Column, 2 - old.Row};
    }
  }
  return shape;
}

Shape Shifted(Shape shape, int rows, int columns) {
  for (int k = 0; k < shape.Count; ++k) {
    shape.Cells[k].Row += rows;
    shape.Cells[k].Column += columns;
  }
  return shape;
}

// The shape's cells on the board, its box standing where the falling piece's box stands.
Shape PlacedInBox(const Shape& shape) {
  return Shifted(shape, FallingPiece.BoxRow, FallingPiece.BoxColumn);
}

// The falling piece's turn, 0 to 3 quarter turns from its spawn pattern.
int TurnState() { return (FallingPiece.RotationCount % 4 + 4) % 4; }

Shape CurrentCells(int type) { return PlacedInBox(ShapeInState(type, TurnState())); }

Shape CellsAfter(int type, int action, const Shape& current) {
  switch (action) {
    case ActionLeft:
      return Shifted(current, 0, -1);
    case ActionUp:
      return Shifted(current, -1, 0);
    case ActionRight:
      return Shifted(current, 0, 1);
    default:
      return PlacedInBox(ShapeInState(type, (TurnState() + 1) % 4));
  }
}

bool Contains(const Shape& shape, Cell cell) {
  for (int k = 0; k < shape.Count; ++k) {
    if (shape.Cells[k].Row == cell.Row && shape.Cells[k].Column == cell.Column) {
      return true;
    }
  }
  return false;
}

// Only the cells the piece newly enters are looked at; cells it keeps are never read.
bool EnteredCellsAreEmpty(const Shape& current, const Shape& next) {
  for (int k = 0; k < next.Count; ++k) {
    Cell cell = next.Cells[k];
    if (!Contains(current, cell) && Board[cell.Row][cell.Column] != CellEmpty) {
      return false;
    }
  }
  return true;
}

void MoveCells(const Shape& current, const Shape& next) {
  for (int k = 0; k < current.Count; ++k) {
    Cell cell = current.Cells[k];
    if (!Contains(next, cell)) {
      Board[cell.Row][cell.Column] = CellEmpty;
    }
  }
  for (int k = 0; k < next.Count; ++k) {
    Board[next.Cells[k].Row][next.Cells[k].Column] = CellFalling;
  }
}

void AdvancePiece(int action) {
  switch (action) {
    case ActionLeft:
      FallingPiece.BoxColumn -= 1;
      break;
    case ActionUp:
      FallingPiece.BoxRow -= 1;
      break;
    case ActionRight:
      FallingPiece.BoxColumn += 1;
      break;
    default:
      FallingPiece.RotationCount += 1;
      break;
  }
}

}  // namespace

// clang-format off
int Board[BoardRows][BoardColumns] = {
    {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

FallingPieceState FallingPiece = {0, 0, 0, 0};

void SpawnPiece(int type) {
  if (!IsPieceType(type)) {
    return;
  }
  const Shape& pattern = SpawnPatterns[type];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      bool filled = Contains(pattern, {i, j});
      Board[FallingPiece.BoxRow + i][FallingPiece.BoxColumn + j] = filled ? CellFalling : CellEmpty;
    }
  }
}

void ApplyPieceAction(int type, int action) {
  if (!IsPieceType(type) || action < ActionLeft || action > ActionRotate) {
    return;
  }
  if (type == PieceSquare && action == ActionRotate) {
    return;
  }
  Shape current = CurrentCells(type);
  Shape next = CellsAfter(type, action, current);
  if (!EnteredCellsAreEmpty(current, next)) {
    if (action == ActionUp) {
      FallingPiece.Landed = 1;
    }
    return;
  }
  MoveCells(current, next);
  AdvancePiece(action);
}

void EmptyBoard() {
  for (auto& row : Board) {
    for (int& cell : row) {
      if (cell == CellFalling || cell == CellLanded || cell == CellCleared) {
        cell = CellEmpty;
      }
    }
  }
}
