// Frame pacing on simulated displays: no vsync, true vsync, and vsync that is claimed but false.
#include "platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A display: how long a present blocks when it begins at a given time.
struct SimulatedDisplay {
  double vsyncPeriod;  // 0 when presents do not wait
  double presentCost;  // the copy itself
  double sleepOvershoot;
};

double PresentEnd(const SimulatedDisplay& display, double start) {
  const double copied = start + display.presentCost;
  if (display.vsyncPeriod <= 0) {
    return copied;
  }
  return std::ceil(copied / display.vsyncPeriod) * display.vsyncPeriod;
}

// Runs frames of 1 ms of game work and returns the times at which each present returned.
std::vector<double> RunFrames(FramePacer* pacer, const SimulatedDisplay& display, int frames) {
  std::vector<double> presents;
  double now = 1000;
  for (int i = 0; i < frames; ++i) {
    now += 1.0;
    const double delay = PacerDelayBeforePresent(pacer, now);
    if (delay > 0) {
      now += delay + display.sleepOvershoot;
    }
    const double end = PresentEnd(display, now);
    PacerRecordPresent(pacer, now, end);
    now = end;
    presents.push_back(now);
  }
  return presents;
}

int MostPresentsInOneSecond(const std::vector<double>& presents) {
  int most = 0;
  for (std::size_t first = 0; first < presents.size(); ++first) {
    const auto end = std::lower_bound(presents.begin(), presents.end(), presents[first] + 1000.0);
    most = std::max(most, static_cast<int>(end - presents.begin() - first));
  }
  return most;
}

double FramesPerSecond(const std::vector<double>& presents) {
  return (presents.size() - 1) * 1000.0 / (presents.back() - presents.front());
}

TEST(FramePacer, PacesAFreeRunningDisplayToSixty) {
  const SimulatedDisplay displays[] = {{0, 0.5, 0}, {0, 0.5, 0.4}, {0, 0.01, 1.5}};
  for (const SimulatedDisplay& display : displays) {
    FramePacer pacer = MakeFramePacer(false, 0);
    const std::vector<double> presents = RunFrames(&pacer, display, 400);
    EXPECT_LE(MostPresentsInOneSecond(presents), 61) << display.sleepOvershoot;
    EXPECT_NEAR(FramesPerSecond(presents), 60.0, 0.6) << display.sleepOvershoot;
  }
}

TEST(FramePacer, LeavesATrueVsyncAlone) {
  for (double hz : {60.0, 75.0, 144.0}) {
    FramePacer pacer = MakeFramePacer(true, hz);
    const std::vector<double> presents = RunFrames(&pacer, {1000.0 / hz, 0.5, 0}, 600);
    EXPECT_FALSE(pacer.Pacing) << hz;
    const std::vector<double> later(presents.begin() + 300, presents.end());
    EXPECT_NEAR(FramesPerSecond(later), hz, 0.5) << hz;
  }
}

TEST(FramePacer, TakesOverFromAVsyncThatRunsFast) {
  // An emulated vsync at 63 a second on a display said to run at 60 Hz.
  FramePacer pacer = MakeFramePacer(true, 60);
  const std::vector<double> presents = RunFrames(&pacer, {1000.0 / 63, 0.5, 0}, 600);
  EXPECT_TRUE(pacer.Pacing);
  EXPECT_FALSE(pacer.MayTrustDisplay);
  EXPECT_LE(MostPresentsInOneSecond(presents), 62) << "not even while it was trusted";
  const std::vector<double> later(presents.begin() + 300, presents.end());
  EXPECT_LE(MostPresentsInOneSecond(later), 61);
}

TEST(FramePacer, ASlowGameIsNotHeldBackFurther) {
  FramePacer pacer = MakeFramePacer(false, 0);
  const std::vector<double> presents = RunFrames(&pacer, {0, 25.0, 0}, 100);
  EXPECT_NEAR(FramesPerSecond(presents), 1000.0 / 26.0, 0.5);
}

}  // namespace
