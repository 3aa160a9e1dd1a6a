// The message pump's count of calls with no frame presented, which tells a wait from a hand-over.
#ifndef KUMORIN_PLATFORM_SDL_IDLE_PUMPS_H
#define KUMORIN_PLATFORM_SDL_IDLE_PUMPS_H

// The calls in a row after a present (or the start) at which the pump never sleeps. Between one
// frame loop and the next (a screen's or a piece's start and end, a landing, a slide or a fade,
// the main loop's pass) the game pumps at most this often before it presents again: nine times
// when the demo is left with Z at its first frame. A wait that presents nothing pumps for as long
// as it lasts.
constexpr int PumpsBeforeIdleSleep = 9;

struct IdlePumps {
  int SincePresent = 0;  // pump calls since the last present, counted up to one past the above
  long long Sleeps = 0;  // pump calls that gave the processor back
};

#endif
