// The play screen (not built yet: returns at once).
#include "game/game.h"

void RunPlay(GameState&) {}
