// The game's own kit and drawing code showing the heaviest play frame that reference.cpp draws.
#include <cstdlib>

#include "bench/bench_report.h"
#include "game/game.h"

namespace {

void FillWell() {
  for (int row = 1; row < BoardRows; ++row) {
    for (int column = WellLeftColumn; column <= WellRightColumn; ++column) {
      Board[row][column] = CellLanded;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  SetWindowCaption("KUMORIN2013");
  ChangeWindowMode(1);
  if (StartKit() != 0) {
    return 1;
  }
  GameState game;
  SetStartValues(game);
  game.GameMode = ModeF;
  LoadAssets(game);
  SelectDrawTarget(DrawTargetBackScreen);
  FillWell();
  // The score's leading digits as 9900 shows them.
  game.ShownThousands = 9;
  game.ShownHundreds = 9;
  FrameMeter meter;
  while (!MeterDone(meter, seconds) && PumpOpen()) {
    ClearAndReadKeys(game);
    DrawPlayPicture(game);
    PresentFrame();
    CountPresent(&meter);
  }
  PrintReport("game", meter);
  ShutDownKit();
  return 0;
}
