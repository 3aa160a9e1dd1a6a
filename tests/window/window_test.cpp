// The real game in a real window under Xvfb: pixels, pacing, pausing, sound and a whole cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/window/picture_composer.h"
#include "tests/window/window_harness.h"

namespace {

constexpr int ScreenshotTolerance = 2;

ExpectedPicture TitlePicture(int scale) {
  ExpectedPicture picture;
  const DrawSettings settings{scale, scale, scale, 255};
  Compose(&picture, Asset("title.png"), 0, 0, true, settings);
  Compose(&picture, Asset("cursor.png"), 192, 288, true, settings);
  Compose(&picture, Asset("s_setu.png"), 200, 224, true, settings);
  Compose(&picture, Asset("Tstart.png"), 160, 416, true, settings);
  return picture;
}

void ExpectPicture(const ExpectedPicture& expected, const Screenshot& shot, const std::string& what) {
  const PictureDifference difference = Compare(expected, shot, ScreenshotTolerance);
  EXPECT_EQ(difference.PixelsOff, 0)
      << what << ": " << difference.PixelsOff << " pixels off, first at (" << difference.FirstX
      << ", " << difference.FirstY << "), worst channel " << difference.WorstChannel;
  if (difference.PixelsOff != 0) {
    SaveScreenshot(shot, ::testing::TempDir() + "kumorin-" + what + ".png");
  }
}

// The most presents that fall within any one second.
int MostFramesInOneSecond(const std::vector<FrameRecord>& frames) {
  int most = 0;
  std::size_t first = 0;
  for (std::size_t last = 0; last < frames.size(); ++last) {
    while (frames[last].Time - frames[first].Time >= 1000.0) {
      ++first;
    }
    most = std::max(most, static_cast<int>(last - first + 1));
  }
  return most;
}

int FirstFrameAfter(const std::vector<FrameRecord>& frames, double time) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Time > time) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The title's idle time keeps counting across a pause: 2.5 s shown, 8.5 s unfocused, and the
// fade into the demo must begin at once on the return. The demo is then left with Z, after which
// the title is drawn at colour scale 248.
TEST(RealWindow, TitlePixelsPacingPauseAndColourScaleAfterDemo) {
  PlayFolder folder;
  Screenshot firstShot;
  Screenshot afterDemoShot;
  bool firstTaken = false;
  bool afterDemoTaken = false;
  double pauseStart = 0;
  double pauseEnd = 0;
  RequestShotAfterFrame(1);
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        firstTaken = TakeRequestedShot(&firstShot, nullptr, 15000);
        const unsigned long window = FindGameWindow(2000);
        if (!firstTaken || window == 0) {
          RequestClose();
          return;
        }
        SleepMs(2500);
        {
          FocusThief thief;
          pauseStart = NowMs();
          SleepMs(8500);
          FocusWindow(window);
          pauseEnd = NowMs();
        }
        SleepMs(3000);  // the fade out of the title and the demo's fade in
        PressKey("z", 120);
        SleepMs(2500);  // the demo's fade out and the title's fade in to 248
        RequestShotAfterFrame(FramesSoFar() + 1);
        afterDemoTaken = TakeRequestedShot(&afterDemoShot, nullptr, 3000);
        RequestClose();
      },
      45000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(firstTaken);
  ExpectPicture(TitlePicture(255), firstShot, "title-first-picture");
  ASSERT_TRUE(afterDemoTaken);
  ExpectPicture(TitlePicture(248), afterDemoShot, "title-after-demo");

  const FrameLog log = ReadFrameLog();
  EXPECT_LE(MostFramesInOneSecond(log.Frames), 62);
  const int resumed = FirstFrameAfter(log.Frames, pauseEnd);
  const int paused = FirstFrameAfter(log.Frames, pauseStart + 200);
  ASSERT_GT(resumed, 0);
  EXPECT_EQ(paused, resumed) << "frames were presented while the window had no focus";
  EXPECT_LT(log.Frames[resumed].Time - pauseEnd, 500) << "the game did not go on after the pause";
  // The title frames before the pause are all alike; the fade shows as a darker frame.
  const long long titleRed = log.Frames[resumed - 1].RedSum;
  int firstDarker = -1;
  for (int i = resumed; i < static_cast<int>(log.Frames.size()) && firstDarker < 0; ++i) {
    if (log.Frames[i].RedSum < titleRed) {
      firstDarker = i;
    }
  }
  ASSERT_GE(firstDarker, 0);
  EXPECT_LE(firstDarker - resumed, 2) << "the paused time did not count for the idle timer";
  for (int i = 0; i < resumed; ++i) {
    ASSERT_EQ(log.Frames[i].RedSum, titleRed) << "the title changed before its idle time was up";
  }
}

}  // namespace
