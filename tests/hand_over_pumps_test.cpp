// The message pumps between presents over a whole cycle: every hand-over from one frame loop to the
// next stays below the count at which the SDL kit's pump starts to sleep; only waits reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/kit.h"
#include "platform/sdl/idle_pumps.h"
#include "tests/scripted_kit.h"

namespace {

// The pump calls from one present to the next (or to the end), and whether the game waited there:
// read the keys again without clearing between (the wait for Z's release with Z held), or pumped
// twice with nothing between (the results' closed pause).
struct PumpRun {
  int Pumps = 0;
  bool Waits = false;
  int Frame = 0;  // the presents before it
  std::vector<std::string> Events;
};

std::vector<PumpRun> PumpRuns(const std::vector<std::string>& events) {
  std::vector<PumpRun> runs(1);
  bool readSinceClear = false;
  std::string previous;
  for (const std::string& event : events) {
    if (event == "Present") {
      const int frame = runs.back().Frame + 1;
      runs.push_back({});
      runs.back().Frame = frame;
      readSinceClear = false;
      previous = event;
      continue;
    }
    PumpRun& run = runs.back();
    run.Events.push_back(event);
    if (event == "Pump") {
      run.Pumps += 1;
      run.Waits = run.Waits || previous == "Pump";
    } else if (event == "Clear") {
      readSinceClear = false;
    } else if (event == "ReadKeys") {
      run.Waits = run.Waits || readSinceClear;
      readSinceClear = true;
    }
    previous = event;
  }
  return runs;
}

bool ModeMenuFrame(const FrameRecord& frame) {
  return ScriptedKit::Draws(frame, "image/select.png", 0, 0) &&
         !DrawsImage(frame, "image/select2.png") && !DrawsImage(frame, "image/manual.png");
}

bool DemoFadingOut(const FrameRecord& frame) {
  return ScriptedKit::Draws(frame, "image/de.png", 464, 352) && !DrawsImage(frame, "image/Z.png");
}

// The fade into the demo one frame before its last: a key pressed now is first read by the demo.
bool TitleFadingToItsLastStep(const FrameRecord& frame) {
  return !frame.Draws.empty() && frame.Draws[0].Image == "image/title.png" &&
         frame.Draws[0].ScaleRed == 15;
}

// Two bars, the first of which clears a row.
void ArrangeAGameWithAClear(ScriptedKit& kit) {
  WellOneBarFromARow();
  kit.RandomQueue = {PieceBar, PieceBar};
}

void IdleTheTitle(ScriptedKit& kit) { kit.Now += 10000; }

void ArrangeALostDemo(ScriptedKit& kit) {
  WellFullAboveTheDangerZone();
  IdleTheTitle(kit);
}

// A cue of the player, and something to do to the game's world once before it: at the first
// present, while the cue is the next one, that passes ArrangeWhen (a well to play in, or ten idle
// seconds on the title).
struct CycleStep {
  PlayerCue Cue;
  FrameTest ArrangeWhen = nullptr;
  void (*Arrange)(ScriptedKit& kit) = nullptr;
};

// Every screen and every way between them: a game in each mode with a cleared row, results with
// and without a record, both answers of the score reset prompt and its done page, the demo left
// with Z, lost, and left at its first frame, and the exit. Z is held into most waits for its
// release.
std::vector<CycleStep> WholeCycleSteps() {
  const FrameTest startMenuOnHowToPlay =
      ShowsWithout("image/cursor.png", 224, 224, "image/title.png");
  const FrameTest startMenuOnPlay = ShowsWithout("image/cursor.png", 224, 288, "image/title.png");
  const FrameTest titleOnScore = ShowsWithout("image/Tscore.png", 160, 416, "image/sk.png");
  return {
      // Mode F by way of the how-to-play page; a new record.
      {{TitleEntryFrame, KeyZ, true}},
      {{startMenuOnHowToPlay, KeyZ, true}},
      {{ShowsWithout("image/manual.png", 0, 0, "image/select2.png"), KeyZ, true}},
      {{ModeMenuFrame, KeyZ}, ModeMenuFrame, ArrangeAGameWithAClear},
      {{Shows("image/kousin.png", 240, 416), KeyZ, true}},
      // Mode M by way of the start menu's play item; no record.
      {{TitleEntryFrame, KeyZ, true}},
      {{startMenuOnHowToPlay, KeyDown}},
      {{startMenuOnPlay, KeyZ, true}},
      {{ModeMenuFrame, KeyDown}},
      {{Shows("image/m_setu.png", 160, 320), KeyZ}, ModeMenuFrame, ArrangeAGameWithAClear},
      {{Shows("image/zan.png", 272, 416), KeyZ, true}},
      // Mode Y; a new record again.
      {{TitleEntryFrame, KeyZ}},
      {{startMenuOnHowToPlay, KeyDown}},
      {{startMenuOnPlay, KeyZ}},
      {{ModeMenuFrame, KeyUp}},
      {{Shows("image/y_setu.png", 160, 320), KeyZ}, ModeMenuFrame, ArrangeAGameWithAClear},
      {{Shows("image/kousin.png", 240, 416), KeyZ}},
      // The score reset prompt: kept, then reset.
      {{TitleEntryFrame, KeyDown}},
      {{titleOnScore, KeyZ}},
      {{Shows("image/cursor.png", 256, 248), KeyZ}},
      {{titleOnScore, KeyZ}},
      {{Shows("image/cursor.png", 256, 248), KeyDown}},
      {{Shows("image/cursor.png", 256, 280), KeyZ}},
      // The demos; then the exit.
      {{Shows("image/de.png", 464, 352), KeyZ, true}, titleOnScore, IdleTheTitle},
      {{DemoFadingOut, KeyLeft}, TitleEntryFrame, ArrangeALostDemo},
      {{TitleFadingToItsLastStep, KeyZ, true}, TitleEntryFrame, IdleTheTitle},
      {{TitleEntryFrame, KeyUp}},
      {{Shows("image/Texit.png", 160, 416), KeyZ}},
  };
}

struct WholeCycle {
  TempPlayFolder Folder;
  ScriptedKit Kit;
  CuePlayer Player;
  std::vector<CycleStep> Steps = WholeCycleSteps();
  std::vector<bool> Arranged = std::vector<bool>(Steps.size(), false);

  WholeCycle() {
    Folder.WriteFile("scoredataF.dat", ScoreFileBytes({500, 400, 300, 200, 50}));
    Folder.WriteFile("scoredataM.dat", ScoreFileBytes({500, 400, 300, 200, 200}));
    Folder.WriteFile("scoredataY.dat", ScoreFileBytes({500, 400, 300, 200, 50}));
    for (const CycleStep& step : Steps) {
      Player.Cues.push_back(step.Cue);
    }
    Player.RaisePieces = true;
    Player.Attach(Kit);
    Kit.OnPresent = [this](ScriptedKit& kit) {
      Player.Presented(kit);
      if (Player.Done < Steps.size() && Steps[Player.Done].Arrange != nullptr &&
          !Arranged[Player.Done] && Steps[Player.Done].ArrangeWhen(kit.Frames.back())) {
        Steps[Player.Done].Arrange(kit);
        Arranged[Player.Done] = true;
      }
    };
  }
};

TEST(HandOverPumps, NoHandOverOfAWholeCycleReachesTheKitsSleepingPump) {
  WholeCycle cycle;
  EXPECT_EQ(cycle.Kit.RunWinMain(), 0);
  ASSERT_FALSE(cycle.Kit.Stuck);
  ASSERT_EQ(cycle.Player.Done, cycle.Player.Cues.size())
      << "stuck after " << cycle.Kit.FrameCount() << " frames";
  for (size_t k = 0; k < cycle.Steps.size(); ++k) {
    EXPECT_EQ(cycle.Arranged[k], cycle.Steps[k].Arrange != nullptr) << "before cue " << k;
  }
  EXPECT_EQ(FramesWithSound(cycle.Kit, ClearSound).size(), 3u) << "a row in each mode";
  EXPECT_GE(cycle.Kit.FirstFrameDrawing("image/sk_c.png"), 0) << "the reset's done page";

  int longestHandOver = 0;
  int waits = 0;
  int sleepingWaits = 0;
  for (const PumpRun& run : PumpRuns(cycle.Kit.Events)) {
    if (run.Waits) {
      waits += 1;
      sleepingWaits += run.Pumps > PumpsBeforeIdleSleep ? 1 : 0;
      continue;
    }
    longestHandOver = std::max(longestHandOver, run.Pumps);
    std::string events;
    for (const std::string& event : run.Events) {
      events += " " + event;
    }
    EXPECT_LE(run.Pumps, PumpsBeforeIdleSleep) << "after frame " << run.Frame << ":" << events;
  }
  EXPECT_GE(sleepingWaits, 3) << "the closed pause of each game's results gives no time back";
  std::printf("longest hand-over: %d pumps; %d waits\n", longestHandOver, waits);
}

}  // namespace
