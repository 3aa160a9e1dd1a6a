// The kit in a real X window (run under Xvfb by run_under_xvfb.sh): pacing, focus, keys, waits.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/kit_internal.h"
#include "tests/sdl/test_files.h"

namespace {

// Runs an xdotool command on this test's window after a pause, on another thread.
class LaterCommand {
 public:
  LaterCommand(int afterMs, std::string command)
      : thread_([afterMs, command] {
          std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
          if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "failed: " << command;
          }
        }) {}
  ~LaterCommand() { thread_.join(); }

 private:
  std::thread thread_;
};

// Pumps SDL's events until done holds, for half a minute at most: what xdotool does reaches SDL a
// moment later, and later still on a loaded machine.
bool PumpUntil(const std::function<bool()>& done) {
  const double deadline = SteadyMilliseconds() + 30000;
  while (!done()) {
    if (SteadyMilliseconds() > deadline) {
      return false;
    }
    SDL_Delay(5);
    SDL_PumpEvents();
  }
  return true;
}

bool NothingHeld() {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  return std::count(keys, keys + count, 1) == 0;
}

class KitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
    SetWindowCaption(caption.c_str());
    ASSERT_EQ(StartKit(), 0);
  }
  void TearDown() override { ShutDownKit(); }
  std::string OnWindow(const std::string& action) const {
    return "xdotool search --sync --name '^" + caption + "$' " + action;
  }
  void Focus() { LaterCommand focus(0, OnWindow("windowfocus --sync")); }
  ScratchFolder folder;
  std::string caption = "kumorin window test " + std::to_string(getpid());
};

// The most presents within any one second.
int MostInOneSecond(const std::vector<double>& presents) {
  int most = 0;
  for (std::size_t first = 0; first < presents.size(); ++first) {
    const auto end = std::lower_bound(presents.begin(), presents.end(), presents[first] + 1000.0);
    most = std::max(most, static_cast<int>(end - presents.begin() - first));
  }
  return most;
}

// Milliseconds that the calling thread and the threads of the Xvfb it draws to (the runner names
// it) have spent ready to run while every processor was busy with others: time a loaded machine
// took from the presents, which no pacing can give back.
double QueuedMs() {
  const auto queued = [](const std::string& schedstat) {
    std::ifstream file(schedstat);
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    file >> running >> waiting;
    return static_cast<double>(waiting) / 1e6;
  };
  double total = queued("/proc/thread-self/schedstat");
  const char* server = std::getenv("KUMORIN_XVFB_PID");
  std::error_code error;
  if (server != nullptr) {
    const std::string tasks = std::string("/proc/") + server + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      total += queued(task.path().string() + "/schedstat");
    }
  }
  return total;
}

// No second may show more than 62 frames, and pacing must not slow the game below 60 a second
// once the time that the machine held the presents or the X server back is taken out.
TEST_F(KitWindow, NoSecondShowsMoreThan62Frames) {
  const char* forced = std::getenv("KUMORIN_RENDERER");
  if (forced == nullptr || std::string(forced) != "hardware") {
    EXPECT_TRUE(KitUsesSoftwareRenderer()) << "Xvfb has no GPU: the software path is cheaper";
  }
  std::vector<double> presents;
  double queuedAtFirst = 0;
  for (int i = 0; i < 200; ++i) {
    ClearDrawTarget();
    PresentFrame();
    presents.push_back(SteadyMilliseconds());
    if (i == 0) {
      queuedAtFirst = QueuedMs();
    }
  }
  const double queued = QueuedMs() - queuedAtFirst;
  const int most = MostInOneSecond(presents);
  const double elapsed = presents.back() - presents.front();
  EXPECT_LE(most, 62);
  EXPECT_GT(199 / ((elapsed - queued) / 1000.0), 55.0)
      << "pacing must not slow the game below 60 a second: " << 199 / (elapsed / 1000.0)
      << " a second, with " << queued << " ms of " << elapsed << " queued for a processor";
  RecordProperty("most_frames_in_one_second", most);
}

TEST_F(KitWindow, PumpWaitsWhileTheWindowHasNoFocus) {
  Focus();
  ASSERT_EQ(PumpWindowMessages(), 0);
  // Hand the focus to the root window and wait until SDL has seen it go.
  ASSERT_EQ(
      std::system("xdotool windowfocus --sync \"$(xwininfo -root | awk '/Window id/{print $4}')\""),
      0);
  ASSERT_TRUE(PumpUntil([] { return SDL_GetKeyboardFocus() == nullptr; }));
  const double start = SteadyMilliseconds();
  double returned = 0;
  {
    LaterCommand focus(400, OnWindow("windowfocus --sync"));
    EXPECT_EQ(PumpWindowMessages(), 0);
    returned = SteadyMilliseconds();
  }
  EXPECT_GE(returned - start, 350.0);
}

TEST_F(KitWindow, HeldKeysShowInTheKeyStateByScanCode) {
  Focus();
  ASSERT_EQ(PumpWindowMessages(), 0);
  char keys[256];
  const auto readKeys = [&keys] {
    return PumpWindowMessages() == 0 && ReadKeyboardState(keys) == 0;
  };
  ASSERT_EQ(std::system("xdotool keydown Left keydown z"), 0);
  EXPECT_TRUE(PumpUntil([&] { return readKeys() && keys[KeyLeft] == 1 && keys[KeyZ] == 1; }));
  EXPECT_EQ(keys[KeyRight], 0);
  ASSERT_EQ(std::system("xdotool keyup Left keyup z"), 0);
  EXPECT_TRUE(PumpUntil([&] { return readKeys() && std::count(keys, keys + 256, 1) == 0; }));
}

TEST_F(KitWindow, WaitForAnyInputWaitsForReleaseThenAPress) {
  Focus();
  ASSERT_EQ(PumpWindowMessages(), 0);
  ASSERT_EQ(std::system("xdotool keydown Down"), 0);
  ASSERT_TRUE(PumpUntil([] { return !NothingHeld(); }));
  // A press while Down is still held does not count; only one after everything is let go, sent
  // once the wait has seen the keys go up.
  std::atomic<double> pressSent{0};
  std::thread presser([&pressSent] {
    if (std::system("xdotool key x keyup Down") != 0) {
      ADD_FAILURE() << "xdotool failed";
    }
    const double deadline = SteadyMilliseconds() + 30000;
    while (!NothingHeld() && SteadyMilliseconds() < deadline) {
      SDL_Delay(5);
    }
    pressSent = SteadyMilliseconds();
    if (std::system("xdotool key z") != 0) {
      ADD_FAILURE() << "xdotool failed";
    }
  });
  EXPECT_EQ(WaitForAnyInput(), 0);
  const double returned = SteadyMilliseconds();
  presser.join();
  const double sent = pressSent;
  EXPECT_GT(sent, 0.0);
  EXPECT_GE(returned, sent) << "the wait ended before the press after the release";
}

}  // namespace
