// The started kit on SDL's dummy video and audio drivers: sounds, closing and the running check.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/idle_pumps.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/sound_bank.h"
#include "tests/sdl/test_files.h"

namespace {

class StartedKit : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
    SetWindowCaption(caption.c_str());
    ASSERT_EQ(StartKit(), 0);
  }
  void TearDown() override { ShutDownKit(); }
  std::string SoundFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteFile(folder.PathOf(name), bytes);
    return folder.PathOf(name);
  }
  ScratchFolder folder;
  std::string caption = "kumorin kit test";
};

TEST_F(StartedKit, AFourthStartWithinASoundTakesTheOldestBuffer) {
  const std::string wav = SoundFile("long.wav", MakeWav(2000));
  const int effect = LoadSoundHandle(wav.c_str(), 3);
  const int other = LoadSoundHandle(wav.c_str(), 3);
  ASSERT_GE(effect, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(PlayingBuffersOf(effect), 0);
  for (int start = 1; start <= 4; ++start) {
    EXPECT_EQ(PlaySoundHandle(effect, PlayInBackground, 1), 0);
    EXPECT_EQ(PlayingBuffersOf(effect), std::min(start, 3)) << "after start " << start;
  }
  EXPECT_EQ(PlayingBuffersOf(other), 0) << "one sound's starts never cut off another's";
  EXPECT_EQ(PlaySoundHandle(other, PlayInBackground, 1), 0);
  EXPECT_EQ(PlayingBuffersOf(other), 1);
}

TEST_F(StartedKit, BadSoundsGiveMinusOneAndPlayNothing) {
  std::vector<std::uint8_t> cut = MakeWav(100);
  cut.resize(30);
  std::vector<std::uint8_t> garbage(400, 0x5A);
  const std::string paths[] = {folder.PathOf("missing.wav"), SoundFile("cut.wav", cut),
                               SoundFile("garbage.wav", garbage)};
  for (const std::string& path : paths) {
    EXPECT_EQ(LoadSoundHandle(path.c_str(), 3), -1) << path;
  }
  const std::vector<std::uint8_t> good = MakeWav(100);
  Mix_Chunk* decoded = DecodeWav(good.data(), good.size());
  EXPECT_NE(decoded, nullptr) << "the in-memory decoder reads what the file loader reads";
  Mix_FreeChunk(decoded);
  EXPECT_EQ(DecodeWav(cut.data(), cut.size()), nullptr);
  EXPECT_EQ(DecodeWav(garbage.data(), garbage.size()), nullptr);
  EXPECT_EQ(PlaySoundHandle(-1, PlayInBackground, 1), -1);
  EXPECT_EQ(PlaySoundHandle(0, PlayInBackground, 1), -1);
}

TEST_F(StartedKit, AClosedWindowIsReportedForGoodAndEndsWaits) {
  char keys[256];
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(ReadKeyboardState(keys), 0);
  EXPECT_EQ(keys[KeyEscape], 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_EQ(WaitForAnyInput(), -1);
}

// The pumps between one frame loop and the next are never stretched; a longer run of them with no
// frame presented is a wait, each of whose further pumps gives the processor back. Counted from the
// start, and afresh from every present.
TEST_F(StartedKit, ThePumpSleepsOnlyOnceMorePumpsThanAHandOverMakesPresentedNothing) {
  constexpr int WaitingPumps = 20;
  for (const char* after : {"the start", "a present"}) {
    const long long before = IdlePumpSleeps();
    for (int k = 0; k < PumpsBeforeIdleSleep; ++k) {
      ASSERT_EQ(PumpWindowMessages(), 0);
    }
    EXPECT_EQ(IdlePumpSleeps(), before) << "a hand-over's pumps slept after " << after;
    const double start = SteadyMilliseconds();
    for (int k = 0; k < WaitingPumps; ++k) {
      ASSERT_EQ(PumpWindowMessages(), 0);
    }
    EXPECT_EQ(IdlePumpSleeps(), before + WaitingPumps) << "after " << after;
    EXPECT_GE(SteadyMilliseconds() - start, WaitingPumps * 1.0) << "after " << after;
    PresentFrame();
  }
}

TEST_F(StartedKit, ASecondStartIsRefusedWhileACopyRuns) {
  EXPECT_EQ(StartKit(), -1);
  ShutDownKit();
  RunningLock otherCopy = TakeRunningLock(caption.c_str());
  ASSERT_EQ(otherCopy.Status, RunningLockTaken);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartKit(), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            caption + ": another copy is already running (it holds the lock " +
                folder.PathOf(caption + ".lock") + ")\n");
  char keys[256];
  EXPECT_EQ(ReadKeyboardState(keys), -1) << "a refused start leaves the kit stopped";
  ReleaseRunningLock(&otherCopy);
  EXPECT_EQ(StartKit(), 0);
}

TEST(KitStart, WithNoFolderForALockGoesOnWithoutTheCheckAndSaysSo) {
  ScratchFolder folder;
  const std::string missing = folder.PathOf("no-such-folder");
  ScopedVariable runtime("XDG_RUNTIME_DIR", missing.c_str());
  ScopedVariable temporary("TMPDIR", missing.c_str());
  ScopedVariable video("SDL_VIDEODRIVER", "dummy");
  SetWindowCaption("kumorin kit test");
  ::testing::internal::CaptureStderr();
  const int started = StartKit();
  const std::string written = ::testing::internal::GetCapturedStderr();
  ShutDownKit();
  EXPECT_EQ(started, 0) << written;
  EXPECT_NE(written.find("kumorin kit test: no lock file could be made (tried " + missing +
                         "/kumorin kit test.lock to " + missing + "/kumorin kit test-"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("starting without the check for another copy\n"), std::string::npos);
}

TEST(StoppedKit, LoadsNoSoundWithoutADevice) {
  ScratchFolder folder;
  WriteFile(folder.PathOf("a.wav"), MakeWav(50));
  EXPECT_EQ(LoadSoundHandle(folder.PathOf("a.wav").c_str(), 3), -1);
}

TEST(StoppedKit, IconResourceOtherThan102IsRefused) {
  EXPECT_EQ(SetWindowIconResource(102), 0);
  EXPECT_EQ(SetWindowIconResource(101), -1);
  EXPECT_EQ(SetWindowIconResource(0), -1);
}

TEST(StoppedKit, MessageBoxWithoutADisplayWritesToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "スコアデータのオープンに失敗しました。", "ファイルオープンエラー",
                        MessageBoxOk | MessageBoxIconWarning),
            1);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("ファイルオープンエラー"), std::string::npos);
  EXPECT_NE(written.find("スコアデータのオープンに失敗しました。"), std::string::npos);
}

}  // namespace
