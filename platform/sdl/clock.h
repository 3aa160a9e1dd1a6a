// The kit's millisecond clock, its sleep and its random numbers, which need no window.
#ifndef KUMORIN_PLATFORM_SDL_CLOCK_H
#define KUMORIN_PLATFORM_SDL_CLOCK_H

#include <cstdint>

// The low 31 bits of a millisecond count: it wraps to 0 after 2^31 ms.
int WrapMilliseconds(std::uint64_t milliseconds);
// Milliseconds of a steady clock, for pacing and waiting inside the kit.
double SteadyMilliseconds();
// Gives the processor back for at least that long.
void SleepMilliseconds(double milliseconds);
// Seeds the generator behind RandomUpTo from the clock.
void SeedRandomFromClock();
// Seeds it with a given value, so that a run can be repeated.
void SeedRandom(std::uint32_t seed);

#endif
