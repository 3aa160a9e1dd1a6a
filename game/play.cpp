// The play screen: the player's keys and the play picture, over the shared piece loop.
#include "game/piece_loop.h"

namespace {

// All four counters are counted before any action; each action then runs only when FirstFrame
// holds for its counter, in the order left, up, right, rotate.
void ApplyPlayerActions(GameState& game, const PieceRun& piece) {
  CountKey(game.PlayLeftCounter, game, KeyLeft);
  CountKey(game.PlayUpCounter, game, KeyUp);
  CountKey(game.PlayRightCounter, game, KeyRight);
  CountKey(game.PlayZCounter, game, KeyZ);
  if (FirstFrame(game.PlayLeftCounter)) {
    ActOnPiece(game, piece, ActionLeft);
  }
  if (FirstFrame(game.PlayUpCounter)) {
    ActOnPiece(game, piece, ActionUp);
  }
  if (FirstFrame(game.PlayRightCounter)) {
    ActOnPiece(game, piece, ActionRight);
  }
  if (FirstFrame(game.PlayZCounter)) {
    ActOnPiece(game, piece, ActionRotate);
  }
}

// Keys act on the piece before the interval and timers step, and drawing comes after every update;
// always true.
bool RunPlayFrame(GameState& game, PieceRun& piece) {
  ApplyPlayerActions(game, piece);
  SetAdvanceInterval(game);
  TakeFrameTime(game, piece);
  StepPieceTimers(game, piece);
  UpdateShownDigits(game);
  DrawPlayPicture(game);
  PresentFrame();
  return true;
}

}  // namespace

void RunPlay(GameState& game) { RunPieces(game, {nullptr, RunPlayFrame, LandingPlay, nullptr}); }
