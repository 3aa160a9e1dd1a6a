// The results screen (not built yet: returns at once).
#include "game/game.h"

void RunResults(GameState&) {}
