// Drawing of the board, the mode badge and four-digit numbers, shared by play, demo and results.
#include "game/game.h"

namespace {

enum { CellPixels = 32, ClearedRowX = 64, DigitPixels = 16, HighestShown = 9999 };

}  // namespace

void DrawBoard(const GameState& game) {
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      int cell = Board[r][c];
      if (cell == CellFalling || cell == CellLanded) {
        Draw(CellPixels * c, CellPixels * r, game.Images.BlockFace);
      }
      // Drawn after every cell of a cleared row, so twenty times over itself.
      if (Board[r][2] == CellCleared) {
        Draw(ClearedRowX, CellPixels * r, game.Images.BlockClear);
      }
    }
  }
}

// Four digits can show 0 to 9900: a larger score shows 9 9 0 0, a negative one (only a hand-edited
// score file holds one) 0 0 0 0, so no digit ever falls outside the ten digit images.
ScoreDigitPair ScoreDigits(int score) {
  if (score < 0) {
    return {0, 0};
  }
  if (score > HighestShown) {
    return {9, 9};
  }
  int thousands = score / 1000;
  return {thousands, (score - 1000 * thousands) / 100};
}

void DrawModeBadge(const GameState& game, int x, int y) {
  switch (game.GameMode) {
    case ModeF:
      Draw(x, y, game.Images.BadgeF);
      break;
    case ModeM:
      Draw(x, y, game.Images.BadgeM);
      break;
    case ModeY:
      Draw(x, y, game.Images.BadgeY);
      break;
    default:
      break;
  }
}

void DrawNumber(const GameState& game, int x, int y, int thousands, int hundreds) {
  Draw(x, y, game.Images.Digits[thousands]);
  Draw(x + DigitPixels, y, game.Images.Digits[hundreds]);
  Draw(x + 2 * DigitPixels, y, game.Images.Digits[0]);
  Draw(x + 3 * DigitPixels, y, game.Images.Digits[0]);
}
