// Score files and the high-score table (not built yet).
#include "game/game.h"

ScoreTable DefaultScoreTable() { return {{500, 400, 300, 200, 100}}; }
bool ReadScoreTable(GameState&, int) { return false; }
bool WriteScoreTable(GameState&, int) { return false; }
bool ResetScoreFiles(GameState&) { return false; }
int EnterScore(ScoreTable&, int) { return 0; }
void ShowScoreFileError() {}
void EndAfterScoreFileError(GameState&) {}
