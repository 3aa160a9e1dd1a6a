// The board grid, the rising piece, the seven shapes and the two moves that change them.
#ifndef KUMORIN_GAME_BOARD_H
#define KUMORIN_GAME_BOARD_H

enum { BoardRows = 15, BoardColumns = 20 };

enum CellCode { CellEmpty = 0, CellFalling = 1, CellLanded = 2, CellWall = 3, CellCleared = 4 };

enum PieceType {
  PieceSquare = 0,
  PieceT = 1,
  PieceL = 2,
  PieceJ = 3,
  PieceS = 4,
  PieceZ = 5,
  PieceBar = 6
};

enum PieceAction { ActionLeft = 1, ActionUp = 2, ActionRight = 3, ActionRotate = 4 };

// The well's columns; a row is full when all of them hold landed blocks.
enum { WellLeftColumn = 2, WellRightColumn = 9 };

// Where every new piece's 3 x 3 box starts.
enum { SpawnBoxRow = 12, SpawnBoxColumn = 4 };

// The one grid for the whole run, row-major: Board[r][c] is cell (r, c). Row 0 is the ceiling,
// columns 1 and 10 the walls, rows 1..14 x columns 2..9 the well.
extern int Board[BoardRows][BoardColumns];

struct FallingPieceState {
  int BoxColumn;
  int BoxRow;
  int Landed;
  int RotationCount;
};
extern FallingPieceState FallingPiece;

// Writes the nine cells of the piece's box: CellFalling on the spawn pattern, CellEmpty elsewhere.
void SpawnPiece(int type);
// Moves or turns the piece when every cell it would newly enter is empty; a blocked rise lands it.
void ApplyPieceAction(int type, int action);
// Turns every falling, landed and cleared cell back into an empty one; walls stay.
void EmptyBoard();

#endif
