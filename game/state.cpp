// Start values of the game state and the reset that runs before every new title visit.
#include <cstring>

#include "game/game.h"

namespace {

// Replaced from the mode in every play and demo frame before it is compared.
enum { StartAdvanceInterval = 60 };

void SetHandlesMissing(GameState& game) {
  int* images = reinterpret_cast<int*>(&game.Images);
  for (size_t k = 0; k < sizeof(game.Images) / sizeof(int); ++k) {
    images[k] = -1;
  }
  int* sounds = reinterpret_cast<int*>(&game.Sounds);
  for (size_t k = 0; k < sizeof(game.Sounds) / sizeof(int); ++k) {
    sounds[k] = -1;
  }
}

}  // namespace

void SetStartValues(GameState& game) {
  std::memset(&game, 0, sizeof(game));
  game.Screen = ScreenTitle;
  game.QuitFlag = 0;
  game.TitleChoice = TitleChoiceNone;
  game.MenuCursor = TitleStartItemY;
  game.Brightness = FullBrightness;
  game.GameMode = ModeNone;
  game.DangerLine = StartDangerLine;
  game.DangerRow = StartDangerRow;
  game.AdvanceInterval = StartAdvanceInterval;
  SetHandlesMissing(game);
}

void ResetForNewGame(GameState& game) {
  game.MenuCursor = TitleStartItemY;
  game.DangerRow = StartDangerRow;
  game.DangerLine = StartDangerLine;
  game.GameOver = 0;
  FallingPiece.Landed = 0;
  game.Score = 0;
  game.GameMode = ModeNone;
  FallingPiece.RotationCount = 0;
  game.MenuZCounter = 0;
  game.MenuChoice = 0;
  game.ShownThousands = 0;
  game.ShownHundreds = 0;
  game.IdleTimer = 0;
  game.Brightness = FullBrightness;
  game.BlinkAlpha = 0;
  game.BlinkDirection = 0;
}
