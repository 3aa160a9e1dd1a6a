// Saves two score tables in turn through the game's own save until it is killed; the save
// interruption test kills it at random moments and looks at what the score file holds.
#include <time.h>
#include <unistd.h>

#include "game/game.h"

// The save reports a failure through these alone; here a failure is the exit code.
int MessageBoxA(void*, const char*, const char*, unsigned int) { return 0; }
int ShutDownKit(void) { return 0; }

namespace {

// A loop that nobody kills stops by itself.
constexpr double MostSeconds = 5.0;

double Seconds() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// Usage: kumorin_save_loop FOLDER. Saves table 2 first, then 1, 2, ...; writes one byte to
// standard output once the first save is done. Exits 1 when a save fails, 3 when left alone.
int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    return 2;
  }
  const ScoreTable tables[2] = {{{1100, 1000, 900, 800, 700}}, {{2200, 2100, 2000, 1900, 1800}}};
  GameState game = {};
  double start = Seconds();
  for (long k = 1;; ++k) {
    game.Table = tables[k % 2];
    if (!WriteScoreTable(game, ModeF)) {
      return 1;
    }
    if (k == 1 && write(STDOUT_FILENO, "s", 1) != 1) {
      return 2;
    }
    if (Seconds() - start > MostSeconds) {
      return 3;
    }
  }
}
