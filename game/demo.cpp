// The self-playing demo with its fades and blinking prompt, and the way back to the title.
#include "game/piece_loop.h"

namespace {

enum {
  DemoBrightnessStep = 4,
  LeaveFadeStep = 16,
  GameOverFadeStep = 8,  // the demo's game over fades out more slowly than leaving it with Z
  ReturnFadeStep = 8,
  DemoActionMs = 700,
  MostExtraDelayMs = 50,
  LastDemoAction = 3,
  BlinkStep = 4,
  PromptX = 160,
  PromptY = 384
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

void DrawDemoPicture(GameState& game) {
  DrawWell(game, WellBadgeDemo);
  SetBlendState(BlendAlpha, game.BlinkAlpha);
  Draw(PromptX, PromptY, game.Images.ZPrompt);
  SetBlendState(BlendNone, 0);
  StepBlinkPrompt(game);
  UpdateShownDigits(game);
  DrawShownScore(game);
}

// No prompt, and the digits as the last demo frame left them.
void DrawFadePicture(const GameState& game) {
  DrawWell(game, WellBadgeDemo);
  DrawShownScore(game);
}

// Fades the last demo picture out, from full brightness at the most.
void FadeOutDemo(GameState& game, int step) {
  if (game.Brightness >= FullBrightness) {
    game.Brightness = FullBrightness;
  }
  game.Brightness = RunFade(game, {game.Brightness, -step, DrawFadePicture});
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

}  // namespace

void RunDemo(GameState& game) {
  RunPieces(game, {DrawFirstRandomAction, RunDemoFrame, LandingDemo, FadeOutAfterGameOver});
}

void RunDemoReturn(GameState& game) {
  ResetForNewGame(game);
  EmptyBoard();
  // The title fades in as it will show, with the cursor on its start item. The fade ends at 248:
  // the colour scale stays there until the next demo, so every screen until then is drawn at
  // 248/255 of its colours.
  RunFade(game, {0, ReturnFadeStep, DrawFadingTitle});
  game.Brightness = FullBrightness;
  // Without this wait a Z still held from leaving the demo would act on the title at once.
  WaitForZRelease(game);
  game.Screen = ScreenTitle;
}
