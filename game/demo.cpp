// The self-playing demo with its fades and blinking prompt, and the way back to the title.
#include "game/piece_loop.h"

namespace {

enum {
  FullBrightness = 255,
  DemoBrightnessStep = 4,
  LeaveFadeStep = 16,
  GameOverFadeStep = 8,  // the demo's game over fades out more slowly than leaving it with Z
  ReturnFadeStep = 8,
  DemoActionMs = 700,
  MostExtraDelayMs = 50,
  LastDemoAction = 3,
  BlinkStep = 4,
  BadgeX = 464,
  BadgeY = 352,
  LineX = 14,
  PromptX = 160,
  PromptY = 384,
  ScoreX = 480,
  ScoreY = 384,
  TitlePanelX = 200,
  TitlePanelY = 224,
  TitleLabelX = 160,
  TitleLabelY = 416,
  TitleCursorX = 192,
  TitleStartItemY = 288
};

void DrawNextRandomAction(PieceRun& piece) {
  piece.ExtraDelay = RandomUpTo(MostExtraDelayMs);
  piece.NextAction = RandomUpTo(LastDemoAction);
}

void DrawFirstRandomAction(GameState&, PieceRun& piece) { DrawNextRandomAction(piece); }

// Acts as a key pressed in play would.
void ApplyDemoAction(GameState& game, const PieceRun& piece) {
  static const int Actions[LastDemoAction + 1] = {ActionLeft, ActionUp, ActionRight, ActionRotate};
  if (piece.NextAction < 0 || piece.NextAction > LastDemoAction) {
    return;
  }
  ActOnPiece(game, piece, Actions[piece.NextAction]);
}

// The demo's action timer is the title's idle timer, so the first action comes in the first frame.
void StepDemoAction(GameState& game, PieceRun& piece, int now) {
  AddMs(game.IdleTimer, ElapsedMs(piece.DemoReference, now));
  piece.DemoReference = now;
  if (game.IdleTimer >= DemoActionMs + piece.ExtraDelay) {
    ApplyDemoAction(game, piece);
    game.IdleTimer = 0;
    DrawNextRandomAction(piece);
  }
}

// Rises by 4 to above 255, falls by 4 to below 0, and again: a cycle of 131 frames.
void StepBlinkPrompt(GameState& game) {
  if (game.BlinkDirection % 2 == 0) {
    if (game.BlinkAlpha > 255) {
      game.BlinkDirection += 1;
    } else {
      game.BlinkAlpha += BlinkStep;
    }
  }
  if (game.BlinkDirection % 2 != 0) {
    if (game.BlinkAlpha < 0) {
      game.BlinkDirection -= 1;
    } else {
      game.BlinkAlpha -= BlinkStep;
    }
  }
}

void DrawDemoBackground(const GameState& game) {
  DrawOpaque(0, 0, game.Images.Stage);
  Draw(BadgeX, BadgeY, game.Images.BadgeDemo);
  DrawBoard(game);
  Draw(LineX, game.DangerLine, game.Images.Line);
}

void DrawDemoPicture(GameState& game) {
  DrawDemoBackground(game);
  SetBlendState(BlendAlpha, game.BlinkAlpha);
  Draw(PromptX, PromptY, game.Images.ZPrompt);
  SetBlendState(BlendNone, 0);
  StepBlinkPrompt(game);
  UpdateShownDigits(game);
  DrawNumber(game, ScoreX, ScoreY, game.ShownThousands, game.ShownHundreds);
}

// No prompt, and the digits as the last demo frame left them.
void DrawFadePicture(const GameState& game) {
  DrawDemoBackground(game);
  DrawNumber(game, ScoreX, ScoreY, game.ShownThousands, game.ShownHundreds);
}

// Fades the last demo picture out; the brightness ends below 0.
void FadeOutDemo(GameState& game, int step) {
  if (game.Brightness >= FullBrightness) {
    game.Brightness = FullBrightness;
  }
  if (PumpOpen()) {
    for (;;) {
      if (ClearDrawTarget() != 0 || game.Brightness < 0) {
        break;
      }
      SetDrawColourScale(game.Brightness, game.Brightness, game.Brightness);
      DrawFadePicture(game);
      game.Brightness -= step;
      PresentFrame();
      if (!PumpOpen()) {
        break;
      }
    }
  }
}

// LandPiece has already ended the game and set the way back to the title.
void FadeOutAfterGameOver(GameState& game) { FadeOutDemo(game, GameOverFadeStep); }

bool RunDemoFrame(GameState& game, PieceRun& piece) {
  int brightness = game.Brightness;
  SetDrawColourScale(brightness, brightness, brightness);
  CountKey(game.PlayZCounter, game, KeyZ);
  if (FirstFrame(game.PlayZCounter)) {
    // Left before anything of this frame is drawn; the piece then lands where it is.
    FadeOutDemo(game, LeaveFadeStep);
    game.GameOver = 1;
    game.Screen = ScreenDemoReturn;
    return false;
  }
  SetAdvanceInterval(game);
  int now = TakeFrameTime(game, piece);
  StepDemoAction(game, piece, now);
  StepPieceTimers(game, piece);
  DrawDemoPicture(game);
  game.Brightness += DemoBrightnessStep;
  PresentFrame();
  return true;
}

void DrawTitleAt(const GameState& game, int brightness) {
  SetDrawColourScale(brightness, brightness, brightness);
  Draw(0, 0, game.Images.Title);
  Draw(TitlePanelX, TitlePanelY, game.Images.SSetu);
  Draw(TitleLabelX, TitleLabelY, game.Images.TStart);
  Draw(TitleCursorX, TitleStartItemY, game.Images.Cursor);
}

// Ends at 248: the colour scale stays there until the next demo, so every screen until then is
// drawn at 248/255 of its colours.
void FadeInTitle(const GameState& game) {
  if (!PumpOpen()) {
    return;
  }
  for (int brightness = 0;; brightness += ReturnFadeStep) {
    if (ClearDrawTarget() != 0 || brightness > FullBrightness) {
      return;
    }
    DrawTitleAt(game, brightness);
    PresentFrame();
    if (!PumpOpen()) {
      return;
    }
  }
}

}  // namespace

void RunDemo(GameState& game) {
  RunPieces(game, {DrawFirstRandomAction, RunDemoFrame, LandingDemo, FadeOutAfterGameOver});
}

void RunDemoReturn(GameState& game) {
  ResetForNewGame(game);
  EmptyBoard();
  FadeInTitle(game);
  game.Brightness = FullBrightness;
  // Without this wait a Z still held from leaving the demo would act on the title at once.
  WaitForZRelease(game);
  game.Screen = ScreenTitle;
}
