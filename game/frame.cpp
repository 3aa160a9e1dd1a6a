// What every frame loop shares: timing, the pump, keys, menu cursors, waits, slides and fades.
#include <climits>

#include "game/game.h"

namespace {

// A fade down ends once brightness drops below 0 and a fade up once it passes FullBrightness, so
// the frames at 0 or 255 are still drawn.
bool FadeIsOver(const Fade& fade, int brightness) {
  return fade.Step < 0 ? brightness < 0 : brightness > FullBrightness;
}

}  // namespace

int ElapsedMs(int earlier, int later) {
  // Subtracting as unsigned avoids signed overflow; the mask keeps 31 bits, e.g. earlier
  // 0x7FFFFFF0 and later 0x10 give 0x80000020, masked to 32.
  unsigned int difference = static_cast<unsigned int>(later) - static_cast<unsigned int>(earlier);
  return static_cast<int>(difference & 0x7FFFFFFFu);
}

void AddMs(int& accumulator, int ms) {
  // Comparing with INT_MAX - ms before adding avoids overflow; ms from ElapsedMs is never
  // negative.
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
  // Stopping at INT_MAX keeps a very long hold from wrapping back to 1 and acting again.
  if (game.Keys[key] != 1) {
    counter = 0;
  } else if (counter < INT_MAX) {
    counter += 1;
  }
}

void CountMenuKeys(GameState& game) {
  CountKey(game.MenuDownCounter, game, KeyDown);
  CountKey(game.MenuUpCounter, game, KeyUp);
  CountKey(game.MenuZCounter, game, KeyZ);
}

void MoveMenuCursor(GameState& game, int& cursorY, int firstY, int lastY, int step) {
  if (FirstFrame(game.MenuDownCounter)) {
    PlaySound(game.Sounds.Cursor);
    // If Down and Up both start in the same frame, the cursor ends where it was and the sound
    // plays twice.
    cursorY = cursorY == lastY ? firstY : cursorY + step;
  }
  if (FirstFrame(game.MenuUpCounter)) {
    PlaySound(game.Sounds.Cursor);
    cursorY = cursorY == firstY ? lastY : cursorY - step;
  }
}

bool ConfirmedWithZ(GameState& game) {
  if (!FirstFrame(game.MenuZCounter)) {
    return false;
  }
  PlaySound(game.Sounds.Confirm);
  return true;
}

void WaitForZRelease(GameState& game) {
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    // Nothing is cleared or drawn here, so the last presented frame stays on screen.
    if (ReadKeyboardState(game.Keys) != 0 || game.Keys[KeyZ] != 1) {
      return;
    }
    if (!PumpOpen()) {
      return;
    }
  }
}

void RunSlide(GameState& game, const Slide& slide) {
  int stepTime = GetMillisecondCount();
  if (!PumpOpen()) {
    return;
  }
  int position = slide.Start;
  for (;;) {
    // The slide stops only when the position lands exactly on End, so Start - End must be a
    // multiple of SlideStepPixels, e.g. 640 to 0 in 80 steps.
    if (ClearDrawTarget() != 0 || position == slide.End) {
      return;
    }
    if (ElapsedMs(stepTime, GetMillisecondCount()) > StepIntervalMs) {
      position -= SlideStepPixels;
      if (slide.OnStep != nullptr) {
        slide.OnStep(game);
      }
      // The reading is taken after OnStep, so the callback's own time does not count toward the
      // next step.
      stepTime = GetMillisecondCount();
    }
    slide.DrawSlideFrame(game, position - slide.Start, position - slide.End);
    PresentFrame();
    if (!PumpOpen()) {
      return;
    }
  }
}

int RunFade(const GameState& game, const Fade& fade) {
  int brightness = fade.Start;
  if (!PumpOpen()) {
    return brightness;
  }
  for (;;) {
    if (ClearDrawTarget() != 0 || FadeIsOver(fade, brightness)) {
      return brightness;
    }
    SetDrawColourScale(brightness, brightness, brightness);
    fade.DrawFadeFrame(game);
    // The step is added after drawing, so the value returned is one step past the last frame
    // drawn.
    brightness += fade.Step;
    PresentFrame();
    if (!PumpOpen()) {
      return brightness;
    }
  }
}
