// The rules every frame loop shares: time differences, the pump, key counters, waits and slides.
#include <climits>

#include "game/game.h"

namespace {

enum { SlideStepPixels = 8, StepIntervalMs = 10 };

}  // namespace

int ElapsedMs(int earlier, int later) {
  unsigned int difference = static_cast<unsigned int>(later) - static_cast<unsigned int>(earlier);
  return static_cast<int>(difference & 0x7FFFFFFFu);
}

void AddMs(int& accumulator, int ms) {
  accumulator = accumulator > INT_MAX - ms ? INT_MAX : accumulator + ms;
}

bool PumpOpen() { return PumpWindowMessages() == 0; }

bool ClearAndReadKeys(GameState& game) {
  if (ClearDrawTarget() != 0) {
    return false;
  }
  return ReadKeyboardState(game.Keys) == 0;
}

void CountKey(int& counter, const GameState& game, int key) {
  if (game.Keys[key] != 1) {
    counter = 0;
  } else if (counter < INT_MAX) {
    counter += 1;
  }
}

void WaitForZRelease(GameState& game) {
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    if (ReadKeyboardState(game.Keys) != 0 || game.Keys[KeyZ] != 1) {
      return;
    }
    if (!PumpOpen()) {
      return;
    }
  }
}

void RunSlide(GameState& game, const SlideSpec& slide) {
  int stepTime = GetMillisecondCount();
  if (!PumpOpen()) {
    return;
  }
  int position = slide.Start;
  for (;;) {
    if (ClearDrawTarget() != 0 || position == slide.End) {
      return;
    }
    if (ElapsedMs(stepTime, GetMillisecondCount()) > StepIntervalMs) {
      position -= SlideStepPixels;
      if (slide.OnStep != nullptr) {
        slide.OnStep(game);
      }
      stepTime = GetMillisecondCount();
    }
    slide.DrawSlideFrame(game, position);
    PresentFrame();
    if (!PumpOpen()) {
      return;
    }
  }
}
