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

// A menu screen: its entry frame, the wait for Z to be let go, and its frames; the done flag.
bool RunMenuScreen(GameState& game, void (*drawEntryFrame)(const GameState& game),
                   void (*menuFrame)(GameState& game, bool& done)) {
  drawEntryFrame(game);
  PresentFrame();
  WaitForZRelease(game);
  return RunMenuFrames(game, menuFrame);
}

// A slide leaves the back screen clear behind it and hands over to the next screen.
void SlideTo(GameState& game, int start, int end,
             void (*drawSlideFrame)(GameState& game, int leavingX, int arrivingX), int nextScreen) {
  const Slide slide = {start, end, drawSlideFrame, nullptr};
  RunSlide(game, slide);
  ClearDrawTarget();
  game.Screen = nextScreen;
}

// --- The start menu. ---

void DrawStartMenuPicture(const GameState& game, int x, int cursorY) {
  Draw(x, 0, game.Images.Select2);
  Draw(x + StartMenuCursorX, cursorY, game.Images.Cursor);
  Draw(x + MenuPanelX, StartMenuPanelY, game.Images.SSetu);
}

void DrawStartMenuEntryFrame(const GameState& game) { DrawStartMenuEntry(game, 0); }

void StartMenuFrame(GameState& game, bool& done) {
  Draw(0, 0, game.Images.Select2);
  Draw(MenuPanelX, StartMenuPanelY, game.Images.SSetu);
  CountMenuKeys(game);
  MoveMenuCursor(game, game.MenuCursor, StartMenuManualY, StartMenuPlayY, StartMenuStep);
  game.MenuChoice =
      game.MenuCursor == StartMenuManualY ? StartMenuChoiceManual : StartMenuChoicePlay;
  if (ConfirmedWithZ(game)) {
    done = true;
  }
  Draw(StartMenuCursorX, game.MenuCursor, game.Images.Cursor);
}

// --- The how-to-play page. ---

void DrawManualEntryFrame(const GameState& game) { Draw(0, 0, game.Images.Manual); }

void ManualFrame(GameState& game, bool& done) {
  Draw(0, 0, game.Images.Manual);
  CountKey(game.MenuZCounter, game, KeyZ);
  if (ConfirmedWithZ(game)) {
    done = true;
  }
}

void DrawSlideToManual(GameState& game, int startMenuX, int manualX) {
  DrawStartMenuPicture(game, startMenuX, game.MenuCursor);
  Draw(manualX, 0, game.Images.Manual);
}

// --- The mode menu. ---

void DrawModeMenuPicture(const GameState& game, int x, int cursorY, int explanation) {
  Draw(x, 0, game.Images.Select);
  Draw(x + ModeMenuCursorX, cursorY, game.Images.Cursor);
  Draw(x + MenuPanelX, ModeMenuPanelY, game.Images.SSetu);
  Draw(x + ExplanationX, ExplanationY, explanation);
}

// The mode menu as it first shows: the cursor on mode F, with F's explanation.
void DrawModeMenuEntry(const GameState& game, int x) {
  DrawModeMenuPicture(game, x, ModeMenuFirstY, game.Images.FSetu);
}

void DrawModeMenuEntryFrame(const GameState& game) { DrawModeMenuEntry(game, 0); }

void DrawSlideFromStartToModeMenu(GameState& game, int startMenuX, int modeMenuX) {
  DrawStartMenuPicture(game, startMenuX, game.MenuCursor);
  DrawModeMenuEntry(game, modeMenuX);
}

void DrawSlideFromManualToModeMenu(GameState& game, int manualX, int modeMenuX) {
  Draw(manualX, 0, game.Images.Manual);
  DrawModeMenuEntry(game, modeMenuX);
}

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
  Draw(MenuPanelX, ModeMenuPanelY, game.Images.SSetu);
  CountMenuKeys(game);
  MoveMenuCursor(game, game.MenuCursor, ModeMenuFirstY, ModeMenuLastY, ModeMenuStep);
  Draw(ExplanationX, ExplanationY, ModeExplanation(game, ModeUnderCursor(game)));
  if (ConfirmedWithZ(game)) {
    game.GameMode = ModeUnderCursor(game);
    done = true;
  }
  Draw(ModeMenuCursorX, game.MenuCursor, game.Images.Cursor);
}

// Brings in play's own picture: at the end the stage, score, line and badge stand where play draws
// them. The board holds only walls and empty cells here, so no cell is drawn.
void DrawSlideIntoPlay(GameState& game, int modeMenuX, int playX) {
  DrawModeMenuPicture(game, modeMenuX, game.MenuCursor, ModeExplanation(game, game.GameMode));
  Draw(playX, 0, game.Images.Stage);
  DrawNumber(game, playX + PlayScoreX, PlayScoreY, game.ShownThousands, game.ShownHundreds);
  Draw(playX + DangerLineX, game.DangerLine, game.Images.Line);
  DrawModeBadge(game, playX + PlayBadgeX, PlayBadgeY);
}

}  // namespace

void DrawStartMenuEntry(const GameState& game, int x) {
  DrawStartMenuPicture(game, x, StartMenuManualY);
}

void RunStartMenu(GameState& game) {
  game.MenuCursor = StartMenuManualY;
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  if (!RunMenuScreen(game, DrawStartMenuEntryFrame, StartMenuFrame)) {
    return;
  }
  if (game.MenuChoice == StartMenuChoiceManual) {
    SlideTo(game, 640, 0, DrawSlideToManual, ScreenManual);
  } else {
    SlideTo(game, 200, -440, DrawSlideFromStartToModeMenu, ScreenModeMenu);
  }
}

void RunManual(GameState& game) {
  if (!RunMenuScreen(game, DrawManualEntryFrame, ManualFrame)) {
    return;
  }
  SlideTo(game, 736, 96, DrawSlideFromManualToModeMenu, ScreenModeMenu);
}

void RunModeMenu(GameState& game) {
  game.MenuCursor = ModeMenuFirstY;
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  if (!RunMenuScreen(game, DrawModeMenuEntryFrame, ModeMenuFrame)) {
    return;
  }
  SlideTo(game, 160, -480, DrawSlideIntoPlay, ScreenPlay);
}
