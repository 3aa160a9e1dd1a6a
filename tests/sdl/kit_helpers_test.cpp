// Scan codes, the 31-bit clock, RandomUpTo, the running lock and the renderer choice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/scan_codes.h"
#include "tests/sdl/test_files.h"

namespace {

TEST(ScanCodes, GameKeysAndTheRestOfTheKeyboardMapByScanCode) {
  const struct {
    SDL_Scancode sdl;
    int index;
  } cases[] = {{SDL_SCANCODE_ESCAPE, KeyEscape}, {SDL_SCANCODE_Z, KeyZ},
               {SDL_SCANCODE_UP, KeyUp},         {SDL_SCANCODE_LEFT, KeyLeft},
               {SDL_SCANCODE_RIGHT, KeyRight},   {SDL_SCANCODE_DOWN, KeyDown},
               {SDL_SCANCODE_RETURN, 0x1C},      {SDL_SCANCODE_SPACE, 0x39},
               {SDL_SCANCODE_A, 0x1E},           {SDL_SCANCODE_1, 0x02},
               {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_F12, 0x58},
               {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_RCTRL, 0x9D},
               {SDL_SCANCODE_UNKNOWN, 0},        {SDL_SCANCODE_F24, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeyStateIndexOf(c.sdl), c.index) << SDL_GetScancodeName(c.sdl);
  }
}

TEST(ScanCodes, NoTwoKeysShareAnIndex) {
  std::set<int> seen;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const int index = KeyStateIndexOf(static_cast<SDL_Scancode>(code));
    if (index != 0) {
      EXPECT_TRUE(seen.insert(index).second) << "index " << index << " taken twice";
    }
  }
  EXPECT_GT(seen.size(), 100u);
}

TEST(ScanCodes, FillSetsOnlyHeldKeysAndClearsTheRest) {
  Uint8 sdl[SDL_NUM_SCANCODES] = {};
  sdl[SDL_SCANCODE_UP] = 1;
  sdl[SDL_SCANCODE_Z] = 1;
  char keys[256];
  std::fill(keys, keys + 256, 7);
  FillKeyStates(sdl, SDL_NUM_SCANCODES, keys);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(keys[i], (i == KeyUp || i == KeyZ) ? 1 : 0) << i;
  }
  // A short SDL array (an older SDL) must not be read past its end.
  FillKeyStates(sdl, SDL_SCANCODE_Z, keys);
  EXPECT_EQ(keys[KeyZ], 0);
}

TEST(Clock, CountsIn31BitsAndWraps) {
  EXPECT_EQ(WrapMilliseconds(0x7FFFFFFFull), 0x7FFFFFFF);
  EXPECT_EQ(WrapMilliseconds(0x80000000ull), 0);
  EXPECT_EQ(WrapMilliseconds(0x80000005ull), 5);
  EXPECT_EQ(WrapMilliseconds(0x1FFFFFFFFull), 0x7FFFFFFF);
  const int before = GetMillisecondCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const int after = GetMillisecondCount();
  EXPECT_GE(before, 0);
  const int elapsed = static_cast<int>((static_cast<unsigned>(after) - before) & 0x7FFFFFFFu);
  EXPECT_GE(elapsed, 29);
  EXPECT_LT(elapsed, 1000);
}

TEST(Random, CoversZeroToNInclusiveAndNothingElse) {
  SeedRandom(12345);
  int counts[7] = {};
  for (int i = 0; i < 7000; ++i) {
    const int value = RandomUpTo(6);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 6);
    ++counts[value];
  }
  for (int count : counts) {
    EXPECT_GT(count, 800);  // 1000 expected for each value
  }
  EXPECT_EQ(RandomUpTo(0), 0);
  EXPECT_EQ(RandomUpTo(-3), 0);
}

// Sets an environment variable for one test and puts back what it was.
struct ScopedVariable {
  ScopedVariable(const char* variable, const std::string& value) : name(variable) {
    const char* old = std::getenv(variable);
    hadValue = old != nullptr;
    oldValue = hadValue ? old : "";
    setenv(variable, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (hadValue) {
      setenv(name, oldValue.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  const char* name;
  bool hadValue;
  std::string oldValue;
};

TEST(RunningLock, IsHeldOncePerCaptionInTheRuntimeFolder) {
  ScratchFolder folder;
  ScopedVariable runtime("XDG_RUNTIME_DIR", folder.path);
  ScopedVariable temporary("TMPDIR", "");
  EXPECT_EQ(RunningLockPath("KUMORIN2013"), folder.PathOf("KUMORIN2013.lock"));
  EXPECT_EQ(RunningLockPath("a/b"), folder.PathOf("a_b.lock"));
  const int first = TakeRunningLock("KUMORIN2013");
  ASSERT_GE(first, 0);
  EXPECT_EQ(TakeRunningLock("KUMORIN2013"), RunningLockHeldElsewhere);
  const int other = TakeRunningLock("another game");
  EXPECT_GE(other, 0);
  ReleaseRunningLock(first);
  const int again = TakeRunningLock("KUMORIN2013");
  EXPECT_GE(again, 0);
  ReleaseRunningLock(again);
  ReleaseRunningLock(other);
  setenv("XDG_RUNTIME_DIR", "", 1);
  setenv("TMPDIR", folder.path.c_str(), 1);
  EXPECT_EQ(RunningLockPath("KUMORIN2013"), folder.PathOf("KUMORIN2013.lock"));
  setenv("TMPDIR", folder.PathOf("no-such-folder").c_str(), 1);
  EXPECT_EQ(TakeRunningLock("KUMORIN2013"), RunningLockUnavailable);
}

TEST(RendererChoice, ReadsTheOverrideAndSpotsCpuOpenGl) {
  EXPECT_EQ(RendererChoiceFrom("software"), RendererSoftware);
  EXPECT_EQ(RendererChoiceFrom("hardware"), RendererHardware);
  EXPECT_EQ(RendererChoiceFrom(nullptr), RendererAuto);
  EXPECT_EQ(RendererChoiceFrom("Software"), RendererAuto);
  EXPECT_EQ(RendererChoiceFrom(""), RendererAuto);
  const struct {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Mesa DRI swrast", true},
               {nullptr, true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49)", false},
               {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSoftwareGlRenderer(c.name), c.software) << (c.name ? c.name : "null");
  }
}

}  // namespace
