// Landing, rows and scoring (not built yet).
#include "game/game.h"

void LandPiece(GameState&, int) {}
