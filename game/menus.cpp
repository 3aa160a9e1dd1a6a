// The start menu, the how-to-play page and the mode menu, and the slides that leave them.
#include "game/game.h"

namespace {

enum {
  StartMenuCursorX = 224,
  StartMenuManualY = 224,
  StartMenuPlayY = 288,
  StartMenuStep = 64,
  StartMenuPanelY = 128,
  StartMenuChoiceManual = 1,
  StartMenuChoicePlay = 2
};

enum {
  ModeMenuCursorX = 96,
  ModeMenuFirstY = 192,
  ModeMenuLastY = 256,
  ModeMenuStep = 32,
  ModeMenuPanelY = 96,
  ExplanationX = 160,
  ExplanationY = 320
};

enum { PanelX = 200 };

// --- What the menu screens share. ---

// The menu frame loop that every menu screen runs after its entry frame and the wait for Z to be
// let go. Each frame pumps first, so the confirming frame is presented and the loop ends at the
// next one. Returns the done flag.
bool RunMenuFrames(GameState& game, void (*menuFrame)(GameState& game, bool& done)) {
  bool done = false;
  for (;;) {
    if (!PumpOpen() || !ClearAndReadKeys(game) || done) {
      return done;
    }
    menuFrame(game, done);
    PresentFrame();
  }
}

void CountMenuKeys(GameState& game) {
  CountKey(game.MenuDownCounter, game, KeyDown);
  CountKey(game.MenuUpCounter, game, KeyUp);
  CountKey(game.MenuZCounter, game, KeyZ);
}

// Moves a cursor through evenly spaced items, wrapping at both ends; Down acts before Up.
void MoveMenuCursor(GameState& game, int firstY, int lastY, int step) {
  if (FirstFrame(game.MenuDownCounter)) {
    PlaySound(game.Sounds.Cursor);
    game.MenuCursor = game.MenuCursor == lastY ? firstY : game.MenuCursor + step;
  }
  if (FirstFrame(game.MenuUpCounter)) {
    PlaySound(game.Sounds.Cursor);
    game.MenuCursor = game.MenuCursor == firstY ? lastY : game.MenuCursor - step;
  }
}

bool ConfirmedWithZ(GameState& game) {
  if (!FirstFrame(game.MenuZCounter)) {
    return false;
  }
  PlaySound(game.Sounds.Confirm);
  return true;
}

// A slide leaves the back screen clear behind it and hands over to the next screen.
void SlideTo(GameState& game, int start, int end, void (*drawSlideFrame)(GameState&, int),
             int nextScreen) {
  const SlideSpec slide = {start, end, drawSlideFrame, nullptr};
  RunSlide(game, slide);
  ClearDrawTarget();
  game.Screen = nextScreen;
}

// --- The start menu. ---

void StartMenuFrame(GameState& game, bool& done) {
  Draw(0, 0, game.Images.Select2);
  Draw(PanelX, StartMenuPanelY, game.Images.SSetu);
  CountMenuKeys(game);
  MoveMenuCursor(game, StartMenuManualY, StartMenuPlayY, StartMenuStep);
  game.MenuChoice =
      game.MenuCursor == StartMenuManualY ? StartMenuChoiceManual : StartMenuChoicePlay;
  if (ConfirmedWithZ(game)) {
    done = true;
  }
  Draw(StartMenuCursorX, game.MenuCursor, game.Images.Cursor);
}

void DrawSlideToManual(GameState& game, int x) {
  Draw(x - 640, 0, game.Images.Select2);
  Draw(x - 416, game.MenuCursor, game.Images.Cursor);
  Draw(x - 440, 128, game.Images.SSetu);
  Draw(x, 0, game.Images.Manual);
}

void DrawSlideFromStartToModeMenu(GameState& game, int x) {
  Draw(x - 200, 0, game.Images.Select2);
  Draw(x + 24, game.MenuCursor, game.Images.Cursor);
  Draw(x, 128, game.Images.SSetu);
  Draw(x + 440, 0, game.Images.Select);
  Draw(x + 536, 192, game.Images.Cursor);
  Draw(x + 640, 96, game.Images.SSetu);
  Draw(x + 600, 320, game.Images.FSetu);
}

// --- The how-to-play page. ---

void ManualFrame(GameState& game, bool& done) {
  Draw(0, 0, game.Images.Manual);
  CountKey(game.MenuZCounter, game, KeyZ);
  if (ConfirmedWithZ(game)) {
    done = true;
  }
}

void DrawSlideFromManualToModeMenu(GameState& game, int x) {
  Draw(x - 736, 0, game.Images.Manual);
  Draw(x - 96, 0, game.Images.Select);
  Draw(x, 192, game.Images.Cursor);
  Draw(x + 104, 96, game.Images.SSetu);
  Draw(x + 64, 320, game.Images.FSetu);
}

// --- The mode menu. ---

int ModeUnderCursor(const GameState& game) {
  return ModeF + (game.MenuCursor - ModeMenuFirstY) / ModeMenuStep;
}

int ModeExplanation(const GameState& game, int mode) {
  switch (mode) {
    case ModeM:
      return game.Images.MSetu;
    case ModeY:
      return game.Images.YSetu;
    default:
      return game.Images.FSetu;
  }
}

void ModeMenuFrame(GameState& game, bool& done) {
  Draw(0, 0, game.Images.Select);
  Draw(PanelX, ModeMenuPanelY, game.Images.SSetu);
  CountMenuKeys(game);
  MoveMenuCursor(game, ModeMenuFirstY, ModeMenuLastY, ModeMenuStep);
  Draw(ExplanationX, ExplanationY, ModeExplanation(game, ModeUnderCursor(game)));
  if (ConfirmedWithZ(game)) {
    game.GameMode = ModeUnderCursor(game);
    done = true;
  }
  Draw(ModeMenuCursorX, game.MenuCursor, game.Images.Cursor);
}

// Brings in play's own picture: at the end the stage, score, line and badge stand where play draws
// them. The board holds only walls and empty cells here, so no cell is drawn.
void DrawSlideIntoPlay(GameState& game, int x) {
  Draw(x - 160, 0, game.Images.Select);
  Draw(x - 64, game.MenuCursor, game.Images.Cursor);
  Draw(x + 40, 96, game.Images.SSetu);
  Draw(x, 320, ModeExplanation(game, game.GameMode));
  Draw(x + 480, 0, game.Images.Stage);
  DrawNumber(game, x + 960, 384, game.ShownThousands, game.ShownHundreds);
  Draw(x + 494, game.DangerLine, game.Images.Line);
  DrawModeBadge(game, x + 944, 352);
}

}  // namespace

void RunStartMenu(GameState& game) {
  game.MenuCursor = StartMenuManualY;
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  Draw(0, 0, game.Images.Select2);
  Draw(StartMenuCursorX, StartMenuManualY, game.Images.Cursor);
  Draw(PanelX, StartMenuPanelY, game.Images.SSetu);
  PresentFrame();
  WaitForZRelease(game);
  if (!RunMenuFrames(game, StartMenuFrame)) {
    return;
  }
  if (game.MenuChoice == StartMenuChoiceManual) {
    SlideTo(game, 640, 0, DrawSlideToManual, ScreenManual);
  } else {
    SlideTo(game, 200, -440, DrawSlideFromStartToModeMenu, ScreenModeMenu);
  }
}

void RunManual(GameState& game) {
  Draw(0, 0, game.Images.Manual);
  PresentFrame();
  WaitForZRelease(game);
  if (!RunMenuFrames(game, ManualFrame)) {
    return;
  }
  SlideTo(game, 736, 96, DrawSlideFromManualToModeMenu, ScreenModeMenu);
}

void RunModeMenu(GameState& game) {
  game.MenuCursor = ModeMenuFirstY;
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  Draw(0, 0, game.Images.Select);
  Draw(ModeMenuCursorX, ModeMenuFirstY, game.Images.Cursor);
  Draw(PanelX, ModeMenuPanelY, game.Images.SSetu);
  Draw(ExplanationX, ExplanationY, game.Images.FSetu);
  PresentFrame();
  WaitForZRelease(game);
  if (!RunMenuFrames(game, ModeMenuFrame)) {
    return;
  }
  SlideTo(game, 160, -480, DrawSlideIntoPlay, ScreenPlay);
}
