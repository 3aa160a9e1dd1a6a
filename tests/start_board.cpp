// Reads the Board and the FallingPiece first thing in main, as the program has them before any
// screen or kit has run, and checks them against the walls and a piece of all zeros.
#include "tests/start_board.h"

#include <cstdio>
#include <cstring>

#include "game/board.h"

int main() {
  int board[BoardRows][BoardColumns];
  std::memcpy(board, Board, sizeof board);
  const FallingPieceState piece = FallingPiece;
  int faults = 0;
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      if (board[r][c] != StartBoardCell(r, c)) {
        std::printf("cell (%d, %d) holds %d, not %d\n", r, c, board[r][c], StartBoardCell(r, c));
        ++faults;
      }
    }
  }
  if (piece.BoxColumn != 0 || piece.BoxRow != 0 || piece.Landed != 0 || piece.RotationCount != 0) {
    std::printf("the falling piece starts as %d, %d, %d, %d, not all zeros\n", piece.BoxColumn,
                piece.BoxRow, piece.Landed, piece.RotationCount);
    ++faults;
  }
  if (faults == 0) {
    std::printf("the start board holds the ceiling and the side walls only\n");
  }
  return faults == 0 ? 0 : 1;
}
