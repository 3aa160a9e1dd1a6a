// A small player that picks, from the board each frame showed, where the rising piece should lock.
#ifndef KUMORIN_TESTS_WINDOW_BLOCK_PLAYER_H
#define KUMORIN_TESTS_WINDOW_BLOCK_PLAYER_H

#include "tests/window/window_harness.h"

// Where the piece should go: its turn state (0..3) and the column of its 3 x 3 box.
struct Placement {
  bool Found = false;
  int Turns = 0;
  int BoxColumn = 0;
};

// The type (0..6) of the rising piece the frame shows, or -1 when it shows none.
int RisingPieceType(const WindowFrame& frame);
// The best place for the rising piece: rows completed first, then few holes and a shallow stack.
Placement ChoosePlacement(const WindowFrame& frame, int type);
// Landed and cleared cells in the well: a landing always adds some.
int SettledCells(const WindowFrame& frame);
// Rows shown as cleared (mode F keeps them as solid bars).
int ClearedRows(const WindowFrame& frame);
bool ShowsRisingPiece(const WindowFrame& frame);
// A landed block in the danger zone: the game is over, and the results' shutters close over it.
bool ShowsGameOver(const WindowFrame& frame);

#endif
