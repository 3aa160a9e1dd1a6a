// The demo and the return from it to the title (not built yet: return at once).
#include "game/game.h"

void RunDemo(GameState&) {}
void RunDemoReturn(GameState&) {}
void FadeOutDemo(GameState&, int) {}
