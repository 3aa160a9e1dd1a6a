// Another player's copy of the game on the same score files: saves its games' scores in mode F.
#include <unistd.h>

#include <cstdlib>

#include "game/game.h"

// The save reports a failure through these alone; here a failure is the exit code.
int MessageBoxA(void*, const char*, const char*, unsigned int) { return 0; }
int ShutDownKit(void) { return 0; }

// Usage: kumorin_other_player FOLDER SCORE... Enters each score in turn into mode F's score file
// in FOLDER through the game's own save. Exits 0 once all are saved, 1 when a save fails.
int main(int argc, char** argv) {
  if (argc < 3 || chdir(argv[1]) != 0) {
    return 2;
  }
  GameState game = {};
  for (int k = 2; k < argc; ++k) {
    if (!SaveEnteredScore(game, ModeF, std::atoi(argv[k]))) {
      return 1;
    }
  }
  return 0;
}
