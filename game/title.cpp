// The title screen (not built yet: returns at once).
#include "game/game.h"

void RunTitle(GameState&) {}
