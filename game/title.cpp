// The title screen: its menu, the score-reset prompt, the exit, the slide out and the fade out.
#include "game/game.h"

namespace {

enum {
  ItemStep = 32,
  ScoreItemY = TitleStartItemY + ItemStep,
  ExitItemY = ScoreItemY + ItemStep,
  CursorX = 192,
  PanelY = 224,
  LabelX = 160,
  LabelY = 416,
  IdleLimitMs = 10000
};

enum {
  PromptFirstY = 248,
  PromptSecondY = PromptFirstY + ItemStep,
  PromptCursorX = 256,
  PromptX = 160,
  PromptY = 120,
  PromptChoiceKeep = 10,
  PromptChoiceReset = 20
};

enum { SlideIntoStartMenuFrom = 840, SlideIntoStartMenuTo = 200 };

enum { FadeStep = 8 };

// The title picture without its item label: the title, the cursor and the panel.
void DrawTitleUnderLabel(const GameState& game, int x, int cursorY) {
  Draw(x, 0, game.Images.Title);
  Draw(x + CursorX, cursorY, game.Images.Cursor);
  Draw(x + MenuPanelX, PanelY, game.Images.SSetu);
}

void DrawTitleLabel(int x, int label) { Draw(x + LabelX, LabelY, label); }

int ItemLabel(const GameState& game, int cursorY) {
  switch (cursorY) {
    case ScoreItemY:
      return game.Images.TScore;
    case ExitItemY:
      return game.Images.TExit;
    default:
      return game.Images.TStart;
  }
}

// --- The title menu. ---

// Returns false when the window was closed after the entry frame.
bool DrawTitleEntryFrame(GameState& game, int& idleReference) {
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  DrawTitleUnderLabel(game, 0, game.MenuCursor);
  idleReference = GetMillisecondCount();
  // Back from the prompt the cursor still stands on the score item.
  bool fromPrompt = game.MenuChoice == PromptChoiceKeep || game.MenuChoice == PromptChoiceReset;
  DrawTitleLabel(0, fromPrompt ? game.Images.TScore : game.Images.TStart);
  PresentFrame();
  return PumpOpen();
}

void MoveTitleCursor(GameState& game) {
  if (FirstFrame(game.MenuDownCounter) || FirstFrame(game.MenuUpCounter)) {
    game.IdleTimer = 0;
  }
  MoveMenuCursor(game, game.MenuCursor, TitleStartItemY, ExitItemY, ItemStep);
}

int ConfirmTitleItem(GameState& game) {
  switch (game.MenuCursor) {
    case TitleStartItemY:
      PlaySound(game.Sounds.Confirm);
      return TitleChoiceStart;
    case ScoreItemY:
      PlaySound(game.Sounds.Confirm);
      return TitleChoiceScore;
    case ExitItemY:
      return TitleChoiceExit;
    default:
      return TitleChoiceNone;
  }
}

// One frame of the title menu; the choice it made, or none.
int RunTitleFrame(GameState& game, int& idleReference) {
  int choice = TitleChoiceNone;
  Draw(0, 0, game.Images.Title);
  Draw(MenuPanelX, PanelY, game.Images.SSetu);
  CountMenuKeys(game);
  MoveTitleCursor(game);
  Draw(LabelX, LabelY, ItemLabel(game, game.MenuCursor));
  if (FirstFrame(game.MenuZCounter)) {
    choice = ConfirmTitleItem(game);
  }
  Draw(CursorX, game.MenuCursor, game.Images.Cursor);
  PresentFrame();
  int now = GetMillisecondCount();
  AddMs(game.IdleTimer, ElapsedMs(idleReference, now));
  idleReference = now;
  // Idling out wins over a confirmation in the same frame, whose sound has already played.
  if (game.IdleTimer >= IdleLimitMs) {
    choice = TitleChoiceDemo;
  }
  return choice;
}

// The title's frame loop; the choice made in this visit, or none when the loop was cut short.
int RunTitleMenu(GameState& game) {
  int idleReference = 0;
  if (!DrawTitleEntryFrame(game, idleReference)) {
    return TitleChoiceNone;
  }
  int choice = TitleChoiceNone;
  for (;;) {
    if (!ClearAndReadKeys(game) || choice != TitleChoiceNone) {
      return choice;
    }
    choice = RunTitleFrame(game, idleReference);
    if (choice != TitleChoiceNone) {
      game.TitleChoice = choice;
    }
    if (!PumpOpen()) {
      return choice;
    }
  }
}

// --- The slide into the start menu. ---

void DrawSlideIntoStartMenu(GameState& game, int titleX, int startMenuX) {
  DrawTitlePicture(game, titleX, game.MenuCursor, ItemLabel(game, game.MenuCursor));
  DrawStartMenuEntry(game, startMenuX);
}

// Every game is reached through this slide, so every game starts its rise timer from 0.
void ZeroAdvanceTimer(GameState& game) { game.AdvanceTimer = 0; }

void SlideIntoStartMenu(GameState& game) {
  const Slide slide = {SlideIntoStartMenuFrom, SlideIntoStartMenuTo, DrawSlideIntoStartMenu,
                       ZeroAdvanceTimer};
  RunSlide(game, slide);
  ClearDrawTarget();
  game.Screen = ScreenStartMenu;
}

// --- The score-reset prompt. ---

void DrawTitleUnderPrompt(const GameState& game) {
  DrawTitlePicture(game, 0, game.MenuCursor, game.Images.TScore);
}

void SetPromptChoice(GameState& game, int promptY) {
  if (promptY == PromptFirstY) {
    game.MenuChoice = PromptChoiceKeep;
  } else if (promptY == PromptSecondY) {
    game.MenuChoice = PromptChoiceReset;
  }
}

// The prompt's frame loop; true once a choice has been confirmed with Z. With two choices, each
// cursor key moves the cursor to the other one.
bool RunPromptMenu(GameState& game) {
  int promptY = PromptFirstY;
  game.MenuDownCounter = 0;
  game.MenuUpCounter = 0;
  if (!PumpOpen()) {
    return false;
  }
  bool confirmed = false;
  for (;;) {
    if (!ClearAndReadKeys(game) || confirmed) {
      return confirmed;
    }
    DrawTitleUnderPrompt(game);
    Draw(PromptX, PromptY, game.Images.Sk);
    CountMenuKeys(game);
    MoveMenuCursor(game, promptY, PromptFirstY, PromptSecondY, ItemStep);
    SetPromptChoice(game, promptY);
    if (ConfirmedWithZ(game)) {
      confirmed = true;
    }
    Draw(PromptCursorX, promptY, game.Images.Cursor);
    PresentFrame();
    if (!PumpOpen()) {
      return confirmed;
    }
  }
}

// A window closed right after the confirming frame still has its files reset, but shows no page.
void ShowResetDonePage(GameState& game) {
  if (!PumpOpen()) {
    return;
  }
  DrawTitleUnderPrompt(game);
  Draw(PromptX, PromptY, game.Images.SkDone);
  PresentFrame();
  WaitForAnyInput();
  PlaySound(game.Sounds.Confirm);
}

// Screen stays on the title, so the next pass enters it again with the score label.
void RunScoreResetPrompt(GameState& game) {
  if (!RunPromptMenu(game) || game.MenuChoice != PromptChoiceReset) {
    return;
  }
  if (!ResetScoreFiles(game)) {
    EndAfterScoreFileError(game);
    return;
  }
  ShowResetDonePage(game);
}

// --- The fade into the demo. ---

void FadeIntoDemo(GameState& game) {
  ClearDrawTarget();
  // The demo raises the brightness from here, and sets its own colour scale in every frame.
  game.Brightness = RunFade(game, {game.Brightness, -FadeStep, DrawFadingTitle});
  game.GameMode = RandomUpTo(2) + ModeF;
  game.Screen = ScreenDemo;
}

}  // namespace

void DrawTitlePicture(const GameState& game, int x, int cursorY, int label) {
  DrawTitleUnderLabel(game, x, cursorY);
  DrawTitleLabel(x, label);
}

void DrawFadingTitle(const GameState& game) {
  Draw(0, 0, game.Images.Title);
  Draw(MenuPanelX, PanelY, game.Images.SSetu);
  Draw(LabelX, LabelY, ItemLabel(game, game.MenuCursor));
  Draw(CursorX, game.MenuCursor, game.Images.Cursor);
}

void RunTitle(GameState& game) {
  switch (RunTitleMenu(game)) {
    case TitleChoiceStart:
      SlideIntoStartMenu(game);
      break;
    case TitleChoiceScore:
      RunScoreResetPrompt(game);
      break;
    case TitleChoiceExit:
      game.QuitFlag = 1;
      break;
    case TitleChoiceDemo:
      FadeIntoDemo(game);
      break;
    default:
      break;
  }
}
