// Screens not built yet: each returns at once, so the program stays usable while they are written.
#include "game/game.h"

void RunTitle(GameState&) {}
void RunModeMenu(GameState&) {}
void RunPlay(GameState&) {}
void RunResults(GameState&) {}
void RunStartMenu(GameState&) {}
void RunManual(GameState&) {}
void RunDemo(GameState&) {}
void RunDemoReturn(GameState&) {}
void FadeOutDemo(GameState&, int) {}
void LandPiece(GameState&, int) {}
ScoreTable DefaultScoreTable() { return {{500, 400, 300, 200, 100}}; }
bool ReadScoreTable(GameState&, int) { return false; }
bool WriteScoreTable(GameState&, int) { return false; }
bool ResetScoreFiles(GameState&) { return false; }
int EnterScore(ScoreTable&, int) { return 0; }
void ShowScoreFileError() {}
void EndAfterScoreFileError(GameState&) {}
