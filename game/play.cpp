// The play screen: the player's keys and the play picture, over the shared piece loop.
#include "game/piece_loop.h"

namespace {

enum { BadgeX = 464, BadgeY = 352, LineX = 14, ScoreX = 480, ScoreY = 384 };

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

void DrawPlayPicture(GameState& game) {
  DrawOpaque(0, 0, game.Images.Stage);
  DrawModeBadge(game, BadgeX, BadgeY);
  DrawBoard(game);
  Draw(LineX, game.DangerLine, game.Images.Line);
  UpdateShownDigits(game);
  DrawNumber(game, ScoreX, ScoreY, game.ShownThousands, game.ShownHundreds);
}

bool RunPlayFrame(GameState& game, PieceRun& piece) {
  ApplyPlayerActions(game, piece);
  SetAdvanceInterval(game);
  TakeFrameTime(game, piece);
  StepPieceTimers(game, piece);
  DrawPlayPicture(game);
  PresentFrame();
  return true;
}

}  // namespace

void RunPlay(GameState& game) { RunPieces(game, {nullptr, RunPlayFrame, LandingPlay, nullptr}); }
