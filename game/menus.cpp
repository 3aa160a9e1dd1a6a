// The start menu, the how-to-play page and the mode menu (not built yet: return at once).
#include "game/game.h"

void RunStartMenu(GameState&) {}
void RunManual(GameState&) {}
void RunModeMenu(GameState&) {}
