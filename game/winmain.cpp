// The program's entry: kit settings, start-up, the main loop that runs one screen per pass.
#include "game/game.h"

namespace {

void RunScreen(GameState& game) {
  switch (game.Screen) {
    case ScreenTitle:
      RunTitle(game);
      break;
    case ScreenModeMenu:
      RunModeMenu(game);
      break;
    case ScreenPlay:
      RunPlay(game);
      break;
    case ScreenResults:
      RunResults(game);
      break;
    case ScreenStartMenu:
      RunStartMenu(game);
      break;
    case ScreenManual:
      RunManual(game);
      break;
    case ScreenDemo:
      RunDemo(game);
      break;
    case ScreenDemoReturn:
      RunDemoReturn(game);
      break;
    default:
      break;
  }
}

void RunMainLoop(GameState& game) {
  for (;;) {
    // A QuitFlag a screen sets is seen only at the next pass, after keys are read again; Escape is
    // checked on those fresh keys.
    if (!ClearAndReadKeys(game) || game.QuitFlag != 0 || game.Keys[KeyEscape] != 0) {
      return;
    }
    RunScreen(game);
    // After a score-file error the kit is already shut down, so the loop stops before any further
    // kit call.
    if (game.KitShutDown != 0 || !PumpOpen()) {
      return;
    }
  }
}

}  // namespace

int WinMain(void*, void*, char*, int) {
  SetWindowIconResource(102);
  SetWindowCaption("KUMORIN2013");
  ChangeWindowMode(1);
  SetLogFileEnabled(0);
  // A failed start returns -1 with no shutdown.
  if (StartKit() == -1) {
    return -1;
  }
  GameState game;
  SetStartValues(game);
  LoadAssets(game);
  SelectDrawTarget(DrawTargetBackScreen);
  if (PumpOpen()) {
    RunMainLoop(game);
  }
  // Shuts the kit down only when a score-file error has not already done so.
  if (game.KitShutDown == 0) {
    ShutDownKit();
  }
  return 0;
}
