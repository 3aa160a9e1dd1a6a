// The title screen: its menu, the score-reset prompt, the exit, the slide out and the fade out.
#include "game/game.h"

namespace {

enum {
  StartItemY = 288,
  ScoreItemY = 320,
  ExitItemY = 352,
  ItemStep = 32,
  CursorX = 192,
  PanelX = 200,
  PanelY = 224,
  LabelX = 160,
  LabelY = 416,
  IdleLimitMs = 10000
};

enum {
  PromptFirstY = 248,
  PromptSecondY = 280,
  PromptCursorX = 256,
  PromptX = 160,
  PromptY = 120,
  PromptChoiceKeep = 10,
  PromptChoiceReset = 20
};

enum { SlideIntoStartMenuFrom = 840, SlideIntoStartMenuTo = 200 };

enum { FadeStep = 8 };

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
  Draw(0, 0, game.Images.Title);
  Draw(CursorX, game.MenuCursor, game.Images.Cursor);
  Draw(PanelX, PanelY, game.Images.SSetu);
  idleReference = GetMillisecondCount();
  // Back from the prompt the cursor still stands on the score item.
  bool fromPrompt = game.MenuChoice == PromptChoiceKeep || game.MenuChoice == PromptChoiceReset;
  Draw(LabelX, LabelY, fromPrompt ? game.Images.TScore : game.Images.TStart);
  PresentFrame();
  return PumpOpen();
}

void MoveTitleCursor(GameState& game) {
  if (FirstFrame(game.MenuDownCounter)) {
    game.IdleTimer = 0;
    PlaySound(game.Sounds.Cursor);
    game.MenuCursor = game.MenuCursor == ExitItemY ? StartItemY : game.MenuCursor + ItemStep;
  }
  if (FirstFrame(game.MenuUpCounter)) {
    game.IdleTimer = 0;
    PlaySound(game.Sounds.Cursor);
    game.MenuCursor = game.MenuCursor == StartItemY ? ExitItemY : game.MenuCursor - ItemStep;
  }
}

int ConfirmTitleItem(GameState& game) {
  switch (game.MenuCursor) {
    case StartItemY:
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
  Draw(PanelX, PanelY, game.Images.SSetu);
  CountKey(game.MenuDownCounter, game, KeyDown);
  CountKey(game.MenuUpCounter, game, KeyUp);
  CountKey(game.MenuZCounter, game, KeyZ);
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

void DrawSlideIntoStartMenu(GameState& game, int x) {
  Draw(x - 840, 0, game.Images.Title);
  Draw(x - 648, game.MenuCursor, game.Images.Cursor);
  Draw(x - 640, 224, game.Images.SSetu);
  Draw(x - 680, 416, ItemLabel(game, game.MenuCursor));
  Draw(x - 200, 0, game.Images.Select2);
  Draw(x + 24, 224, game.Images.Cursor);
  Draw(x, 128, game.Images.SSetu);
}

// Every game is reached through this slide, so every game starts its rise timer from 0.
void ZeroAdvanceTimer(GameState& game) { game.AdvanceTimer = 0; }

void SlideIntoStartMenu(GameState& game) {
  const SlideSpec slide = {SlideIntoStartMenuFrom, SlideIntoStartMenuTo, DrawSlideIntoStartMenu,
                           ZeroAdvanceTimer};
  RunSlide(game, slide);
  ClearDrawTarget();
  game.Screen = ScreenStartMenu;
}

// --- The score-reset prompt. ---

void DrawTitleUnderPrompt(const GameState& game) {
  Draw(0, 0, game.Images.Title);
  Draw(CursorX, game.MenuCursor, game.Images.Cursor);
  Draw(PanelX, PanelY, game.Images.SSetu);
  Draw(LabelX, LabelY, game.Images.TScore);
}

void MovePromptCursor(GameState& game, int& promptY) {
  // With two choices, each key moves the cursor to the other one.
  if (FirstFrame(game.MenuDownCounter)) {
    PlaySound(game.Sounds.Cursor);
    promptY = promptY == PromptSecondY ? PromptFirstY : promptY + ItemStep;
  }
  if (FirstFrame(game.MenuUpCounter)) {
    PlaySound(game.Sounds.Cursor);
    promptY = promptY == PromptFirstY ? PromptSecondY : promptY - ItemStep;
  }
}

void SetPromptChoice(GameState& game, int promptY) {
  if (promptY == PromptFirstY) {
    game.MenuChoice = PromptChoiceKeep;
  } else if (promptY == PromptSecondY) {
    game.MenuChoice = PromptChoiceReset;
  }
}

// The prompt's frame loop; true once a choice has been confirmed with Z.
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
    CountKey(game.MenuDownCounter, game, KeyDown);
    CountKey(game.MenuUpCounter, game, KeyUp);
    CountKey(game.MenuZCounter, game, KeyZ);
    MovePromptCursor(game, promptY);
    SetPromptChoice(game, promptY);
    if (FirstFrame(game.MenuZCounter)) {
      PlaySound(game.Sounds.Confirm);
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

void DrawFadingTitle(const GameState& game) {
  Draw(0, 0, game.Images.Title);
  Draw(PanelX, PanelY, game.Images.SSetu);
  Draw(LabelX, LabelY, ItemLabel(game, game.MenuCursor));
  Draw(CursorX, game.MenuCursor, game.Images.Cursor);
}

void FadeIntoDemo(GameState& game) {
  ClearDrawTarget();
  int brightness = game.Brightness;
  if (PumpOpen()) {
    for (;;) {
      if (ClearDrawTarget() != 0 || brightness < 0) {
        break;
      }
      SetDrawColourScale(brightness, brightness, brightness);
      DrawFadingTitle(game);
      brightness -= FadeStep;
      PresentFrame();
      if (!PumpOpen()) {
        break;
      }
    }
  }
  // The demo raises the brightness from here, and sets its own colour scale in every frame.
  game.Brightness = brightness;
  game.GameMode = RandomUpTo(2) + ModeF;
  game.Screen = ScreenDemo;
}

}  // namespace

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
