// What each cell of the Board holds when the program starts: the ceiling and the side walls.
#ifndef KUMORIN_TESTS_START_BOARD_H
#define KUMORIN_TESTS_START_BOARD_H

#include "game/board.h"

inline int StartBoardCell(int row, int column) {
  const bool ceiling = row == 0 && column >= 1 && column <= 10;
  const bool sideWall = row >= 1 && (column == 1 || column == 10);
  return ceiling || sideWall ? CellWall : CellEmpty;
}

#endif
