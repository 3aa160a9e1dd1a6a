// The game's own kit and drawing code showing the heaviest play frame that reference.cpp draws.
#include <cstdlib>

#include "bench/bench_report.h"
#include "game/game.h"

namespace {

void FillWell() {
  for (int row = 1; row < BoardRows; ++row) {
    for (int column = 2; column < 10; ++column) {
      Board[row][column] = CellLanded;
    }
  }
}

void DrawHeaviestPlayFrame(const GameState& game) {
  DrawOpaque(0, 0, game.Images.Stage);
  DrawModeBadge(game, 464, 352);
  DrawBoard(game);
  Draw(14, game.DangerLine, game.Images.Line);
  DrawNumber(game, 480, 384, 9, 9);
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
  FrameMeter meter;
  while (!MeterDone(meter, seconds) && PumpOpen()) {
    ClearAndReadKeys(game);
    DrawHeaviestPlayFrame(game);
    PresentFrame();
    CountPresent(&meter);
  }
  PrintReport("game", meter);
  ShutDownKit();
  return 0;
}
