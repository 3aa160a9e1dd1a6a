// The play picture and its pieces: board, well, badges, four-digit numbers; play, demo, results.
#include "game/game.h"

namespace {

enum { HighestShown = 9999 };

}  // namespace

void DrawBoard(const GameState& game) {
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      int cell = Board[r][c];
      if (cell == CellFalling || cell == CellLanded) {
        Draw(CellPixels * c, CellPixels * r, game.Images.BlockFace);
      }
      // Drawn after every cell of a cleared row, so twenty times over itself.
      if (Board[r][WellLeftColumn] == CellCleared) {
        Draw(CellPixels * WellLeftColumn, CellPixels * r, game.Images.BlockClear);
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

void DrawWell(const GameState& game, int badge) {
  DrawOpaque(0, 0, game.Images.Stage);
  if (badge == WellBadgeMode) {
    DrawModeBadge(game, PlayBadgeX, PlayBadgeY);
  } else if (badge == WellBadgeDemo) {
    Draw(PlayBadgeX, PlayBadgeY, game.Images.BadgeDemo);
  }
  DrawBoard(game);
  Draw(DangerLineX, game.DangerLine, game.Images.Line);
}

void DrawShownScore(const GameState& game) {
  DrawNumber(game, PlayScoreX, PlayScoreY, game.ShownThousands, game.ShownHundreds);
}

void DrawPlayPicture(const GameState& game) {
  DrawWell(game, WellBadgeMode);
  DrawShownScore(game);
}

void DrawNumber(const GameState& game, int x, int y, int thousands, int hundreds) {
  Draw(x, y, game.Images.Digits[thousands]);
  Draw(x + DigitWidth, y, game.Images.Digits[hundreds]);
  Draw(x + 2 * DigitWidth, y, game.Images.Digits[0]);
  Draw(x + 3 * DigitWidth, y, game.Images.Digits[0]);
}
