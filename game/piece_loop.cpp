// The piece loop that play and the demo share: piece start, frame loop, timers and landing.
#include "game/piece_loop.h"

namespace {

enum { FastAdvanceMs = 600, SlowAdvanceMs = 1000, LineRiseMs = 250, EchoSpacingMs = 150 };

// Escape held, a game over or a failed clear or key read stops the piece loop before the spawn;
// false then.
bool SpawnNextPiece(GameState& game, PieceRun& piece) {
  if (!ClearAndReadKeys(game) || game.Keys[KeyEscape] != 0 || game.GameOver == 1) {
    return false;
  }
  FallingPiece.BoxRow = SpawnBoxRow;
  FallingPiece.BoxColumn = SpawnBoxColumn;
  FallingPiece.RotationCount = 0;
  piece.Type = RandomUpTo(PieceBar);
  SpawnPiece(piece.Type);
  return true;
}

// The time that the landing and the piece start took counts for no timer. False when the window
// was closed: the piece then lands where it was spawned.
bool StartPieceClocks(GameState& game, PieceRun& piece) {
  int now = GetMillisecondCount();
  piece.RiseReference = now;
  piece.LineReference = now;
  piece.EchoReference = now;
  piece.DemoReference = now;
  bool open = PumpOpen();
  piece.LineCounter = game.DangerLine + 1;
  return open;
}

void RunPieceFrames(GameState& game, PieceRun& piece, const PieceDriver& driver) {
  for (;;) {
    // A piece that locked in the last frame had that frame finished and shown; it ends here.
    if (!ClearAndReadKeys(game) || FallingPiece.Landed == 1) {
      return;
    }
    if (!driver.RunFrame(game, piece) || !PumpOpen()) {
      return;
    }
  }
}

// The landing, and the driver's own game over when it found a block in the danger zone.
void LandAndReact(GameState& game, const PieceDriver& driver) {
  if (LandPiece(game, driver.LandingSetting) && driver.AfterGameOver != nullptr) {
    driver.AfterGameOver(game);
  }
}

void StepDangerLine(GameState& game, PieceRun& piece) {
  if (game.GameMode != ModeY) {
    return;
  }
  if (game.LineRiseTimer >= LineRiseMs) {
    game.DangerLine -= 1;
    piece.LineCounter -= 1;
    game.LineRiseTimer = 0;
  }
  // The line then lies one pixel above the top edge of the row it names.
  if (piece.LineCounter % CellPixels == 0) {
    game.DangerRow = piece.LineCounter / CellPixels;
  }
}

void StepTimedRise(GameState& game, const PieceRun& piece) {
  if (game.AdvanceTimer >= game.AdvanceInterval) {
    ActOnPiece(game, piece, ActionUp);
    game.AdvanceTimer = 0;
  }
}

void StepClearEcho(GameState& game, PieceRun& piece) {
  if (piece.EchoElapsed >= EchoSpacingMs && game.ClearEcho >= 1) {
    PlaySound(game.Sounds.Clear);
    game.ClearEcho -= 1;
    piece.EchoReference = GetMillisecondCount();
  }
}

}  // namespace

void RunPieces(GameState& game, const PieceDriver& driver) {
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    PieceRun piece{};
    if (!SpawnNextPiece(game, piece)) {
      return;
    }
    if (driver.AfterSpawn != nullptr) {
      driver.AfterSpawn(game, piece);
    }
    if (StartPieceClocks(game, piece)) {
      RunPieceFrames(game, piece, driver);
    }
    LandAndReact(game, driver);
    if (!PumpOpen()) {
      return;
    }
  }
}

void ActOnPiece(GameState& game, const PieceRun& piece, int action) {
  PlaySound(action == ActionRotate ? game.Sounds.Turn : game.Sounds.Move);
  ApplyPieceAction(piece.Type, action);
}

void SetAdvanceInterval(GameState& game) {
  game.AdvanceInterval = game.GameMode == ModeM ? FastAdvanceMs : SlowAdvanceMs;
}

int TakeFrameTime(GameState& game, PieceRun& piece) {
  int now = GetMillisecondCount();
  AddMs(game.AdvanceTimer, ElapsedMs(piece.RiseReference, now));
  // Grows in every mode, though only mode Y spends it: a later mode-Y game starts with a step.
  AddMs(game.LineRiseTimer, ElapsedMs(piece.LineReference, now));
  piece.EchoElapsed = ElapsedMs(piece.EchoReference, now);
  piece.RiseReference = now;
  piece.LineReference = now;
  return now;
}

void StepPieceTimers(GameState& game, PieceRun& piece) {
  StepDangerLine(game, piece);
  StepTimedRise(game, piece);
  StepClearEcho(game, piece);
}

void UpdateShownDigits(GameState& game) {
  ScoreDigitPair digits = ScoreDigits(game.Score);
  game.ShownThousands = digits.Thousands;
  game.ShownHundreds = digits.Hundreds;
}
