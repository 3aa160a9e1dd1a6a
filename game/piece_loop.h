// The piece loop that play and the demo share: piece start, frame loop, timers and landing.
#ifndef KUMORIN_GAME_PIECE_LOOP_H
#define KUMORIN_GAME_PIECE_LOOP_H

#include "game/game.h"

// What one rising piece needs besides the Board and the FallingPiece; made anew at every piece
// start.
struct PieceRun {
  int Type;
  int RiseReference;
  int LineReference;
  int EchoReference;
  int LineCounter;  // always DangerLine + 1, so a multiple of 32 marks a row's top edge
  int EchoElapsed;  // ms since the echo reference, taken with the frame's time
  // The demo's random driver.
  int DemoReference;
  int ExtraDelay;
  int NextAction;
};

// How a screen drives the shared piece loop.
struct PieceDriver {
  // Runs right after the spawn, before the clocks start; may be null.
  void (*AfterSpawn)(GameState& game, PieceRun& piece);
  // One frame after the clear and the key read, up to and including its present; false ends the
  // piece loop at once.
  bool (*RunFrame)(GameState& game, PieceRun& piece);
  int LandingSetting;
  // Runs after a landing that found a block in the danger zone, before the next pump; may be null.
  void (*AfterGameOver)(GameState& game);
};

// Piece after piece until a piece start stops (Escape held, game over, a failed clear or key read)
// or the window is closed: the whole handler of play and of the demo.
void RunPieces(GameState& game, const PieceDriver& driver);

// Plays the action's sound, then moves or turns the piece: the sound plays also when the move or
// turn is blocked.
void ActOnPiece(GameState& game, const PieceRun& piece, int action);
// Sets the advance interval from the mode: 600 ms in mode M, 1000 ms otherwise.
void SetAdvanceInterval(GameState& game);
// Adds the time since the last frame to the rise and line timers, holds the time since the echo
// reference, and restarts the rise and line references; returns the reading it took.
int TakeFrameTime(GameState& game, PieceRun& piece);
// The danger line, the timed rise and the clear-sound repeat, in that order.
void StepPieceTimers(GameState& game, PieceRun& piece);
// The score's two leading digits worked out anew and kept as the shown digits.
void UpdateShownDigits(GameState& game);

#endif
