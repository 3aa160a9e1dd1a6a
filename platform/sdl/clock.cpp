// The 31-bit millisecond clock, the kit's sleep and the Mersenne Twister behind RandomUpTo.
#include "platform/sdl/clock.h"

#include <chrono>
#include <random>
#include <thread>

#include "platform/kit.h"

namespace {

// Built on first use and seeded from the wall clock's tick count cut to 32 bits; SeedRandom and
// SeedRandomFromClock reseed this same instance.
std::mt19937& Generator() {
  static std::mt19937 generator(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

}  // namespace

// Keeps the low 31 bits, so the result is never negative: 2^31 + 5 ms gives 5.
int WrapMilliseconds(std::uint64_t milliseconds) {
  return static_cast<int>(milliseconds & 0x7FFFFFFFu);
}

double SteadyMilliseconds() {
  using Milliseconds = std::chrono::duration<double, std::milli>;
  return Milliseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMilliseconds(double milliseconds) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

void SeedRandomFromClock() {
  SeedRandom(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void SeedRandom(std::uint32_t seed) { Generator().seed(seed); }

int GetMillisecondCount(void) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return WrapMilliseconds(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

// Zero or a negative n gives 0 without drawing from the generator; otherwise both ends are
// included, so n = 3 yields 0 to 3.
int RandomUpTo(int n) {
  if (n <= 0) {
    return 0;
  }
  std::uniform_int_distribution<int> range(0, n);
  return range(Generator());
}
