// Closing the window at any moment: on every screen the program ends at once with 0, presents
// nothing more, and leaves the score files as they were unless a game has reached its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/kit.h"
#include "tests/scripted_kit.h"

namespace {

const char* const ScoreFiles[3] = {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"};
const std::vector<int> Defaults = {500, 400, 300, 200, 100};
const std::vector<int> Played = {900, 800, 700, 600, 500};

// How many pump calls from the start of each screen the window is closed at, one run each.
constexpr int ClosesPerScreen = 8;
// A run that has to stop spends only a few kit calls on the way out.
constexpr size_t MostCallsAfterClose = 60;

// A screen, found in a full run as the first frame (after the screen before) that passes Test; the
// closes start at the first pump after the frame before it, so the hand-over is covered too.
struct ScreenMark {
  const char* Name;
  FrameTest Test;
  int FramesBefore = 0;  // when Test can only find a later frame of the screen
};

struct ScenarioRun {
  TempPlayFolder Folder;
  ScriptedKit Kit;
  CuePlayer Player;
};

struct Scenario {
  const char* Name;
  std::vector<std::vector<int>> OldTables;    // F, M, Y before the run
  std::vector<std::vector<int>> SavedTables;  // F, M, Y once the run has saved
  void (*Arrange)(ScenarioRun& run);
  std::vector<ScreenMark> Screens;
  // The first pump at which a close no longer keeps the files as they were; -1 when nothing saves.
  int (*SavePump)(const ScriptedKit& full);
  int Waits;  // waits for any input in a full run
};

size_t NthEvent(const std::vector<std::string>& events, const std::string& name, int n) {
  for (size_t k = 0; k < events.size(); ++k) {
    if (events[k] == name && n-- == 0) {
      return k;
    }
  }
  return events.size();
}

int PumpsBefore(const std::vector<std::string>& events, size_t end) {
  return static_cast<int>(
      std::count(events.begin(), events.begin() + static_cast<long>(end), std::string("Pump")));
}

int FirstFrameFrom(const ScriptedKit& kit, int from, const FrameTest& test) {
  for (int k = from; k < kit.FrameCount(); ++k) {
    if (test(kit.Frames[static_cast<size_t>(k)])) {
      return k;
    }
  }
  return -1;
}

// Ten idle seconds pass on the title by its third frame.
void IdleTitleQuickly(ScriptedKit& kit) {
  auto player = kit.OnPresent;
  kit.OnPresent = [player](ScriptedKit& k) {
    player(k);
    if (k.FrameCount() == 3) {
      k.Now += 9950;
    }
  };
}

int FirstResultsPump(const ScriptedKit& full) {
  return PumpsBefore(full.Events, NthEvent(full.Events, "Sound:sound/goro05.wav", 0));
}

// The reset is made once the prompt's confirming frame has been presented.
int PromptConfirmedPump(const ScriptedKit& full) {
  int confirm = FirstFrameFrom(full, 0, [](const FrameRecord& frame) {
    return DrawsImage(frame, "image/sk.png") &&
           std::count(frame.Sounds.begin(), frame.Sounds.end(), "sound/fall06.wav") != 0;
  });
  return PumpsBefore(full.Events, NthEvent(full.Events, "Present", confirm));
}

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"a game by way of the how-to-play page",
       {{500, 400, 300, 200, 50}, Defaults, Defaults},
       {{500, 400, 300, 200, 100}, Defaults, Defaults},
       [](ScenarioRun& run) {
         WellOneBarFromARow();
         run.Kit.RandomQueue = {PieceBar, PieceBar};
         run.Player.RaisePieces = true;
         run.Player.Cues = {
             {TitleEntryFrame, KeyZ, true},
             {ShowsWithout("image/cursor.png", 224, 224, "image/title.png"), KeyZ, true},
             {ShowsWithout("image/manual.png", 0, 0, "image/select2.png"), KeyZ, true},
             {ShowsWithout("image/f_setu.png", 160, 320, "image/manual.png"), KeyZ},
             {Shows("image/kousin.png", 240, 416), KeyZ, true},
         };
       },
       {
           {"title", [](const FrameRecord&) { return true; }},
           {"slide into the start menu", Shows("image/select2.png", 640, 0)},
           {"start menu", ShowsWithout("image/select2.png", 0, 0, "image/title.png")},
           {"slide to the how-to-play page", Shows("image/manual.png", 640, 0)},
           {"how-to-play page", ShowsWithout("image/manual.png", 0, 0, "image/select2.png")},
           {"slide into the mode menu", Shows("image/select.png", 640, 0)},
           {"mode menu", ShowsWithout("image/select.png", 0, 0, "image/manual.png")},
           {"slide into play", Shows("image/stage.png", 640, 0)},
           {"play", ShowsWithout("image/stage.png", 0, 0, "image/select.png")},
           {"big shutters close", Shows("image/shutter.png", 0, -240)},
           {"small shutters close", Shows("image/mshutter_L.png", 124, 157)},
           {"pause, then the table read", Shows("image/mshutter_L.png", 220, 157)},
           {"big shutters open",
            [](const FrameRecord& frame) {
              return !frame.Draws.empty() && frame.Draws[0].Image == "image/scoreboard.png" &&
                     frame.Draws[0].Transparent == 0;
            }},
           {"new entry slides in", ShowsWithout("image/scoreboard.png", 0, 0, "image/shutter.png")},
           {"record label", Shows("image/kousin.png", 240, 416)},
           {"slide to the title", Shows("image/title.png", 640, 0)},
           {"title after the game", TitleEntryFrame},
       },
       FirstResultsPump,
       3},
      {"the score reset",
       {Played, Played, Played},
       {Defaults, Defaults, Defaults},
       [](ScenarioRun& run) {
         run.Player.Cues = {
             {TitleEntryFrame, KeyDown},
             {ShowsWithout("image/Tscore.png", 160, 416, "image/sk.png"), KeyZ},
             {Shows("image/cursor.png", 256, 248), KeyDown},
             {Shows("image/cursor.png", 256, 280), KeyZ},
         };
       },
       {
           {"score prompt", Shows("image/sk.png", 160, 120)},
           {"done page", Shows("image/sk_c.png", 160, 120)},
           {"title after the reset", ShowsWithout("image/Tscore.png", 160, 416, "image/sk_c.png")},
       },
       PromptConfirmedPump,
       1},
      {"the start menu's play item",
       {Played, Played, Played},
       {},
       [](ScenarioRun& run) {
         run.Player.Cues = {
             {TitleEntryFrame, KeyZ, true},
             {ShowsWithout("image/cursor.png", 224, 224, "image/title.png"), KeyDown},
             {ShowsWithout("image/cursor.png", 224, 288, "image/title.png"), KeyZ, true},
         };
       },
       {
           {"slide from the start menu to the mode menu",
            ShowsWithout("image/select.png", 640, 0, "image/title.png")},
           {"mode menu after the start menu",
            ShowsWithout("image/select.png", 0, 0, "image/select2.png")},
       },
       nullptr,
       0},
      {"the demo, left with Z",
       {Played, Played, Played},
       {},
       [](ScenarioRun& run) {
         run.Player.Cues = {{Shows("image/de.png", 464, 352), KeyZ, true}};
         IdleTitleQuickly(run.Kit);
       },
       {
           {"fade into the demo",
            [](const FrameRecord& frame) {
              return !frame.Draws.empty() && frame.Draws[0].ScaleRed == 247;
            },
            1},
           {"demo", Shows("image/de.png", 464, 352)},
           {"demo fading out after Z", ShowsWithout("image/de.png", 464, 352, "image/Z.png")},
           {"back from the demo",
            [](const FrameRecord& frame) {
              return !frame.Draws.empty() && frame.Draws[0].Image == "image/title.png" &&
                     frame.Draws[0].ScaleRed == 0;
            }},
           {"title after the demo", TitleEntryFrame},
       },
       nullptr,
       0},
      {"the demo, lost",
       {Played, Played, Played},
       {},
       [](ScenarioRun& run) {
         WellFullAboveTheDangerZone();
         IdleTitleQuickly(run.Kit);
       },
       {
           {"demo fading out after its game",
            ShowsWithout("image/de.png", 464, 352, "image/Z.png")},
       },
       nullptr,
       0},
  };
  return scenarios;
}

void Prepare(ScenarioRun& run, const Scenario& scenario) {
  for (int k = 0; k < 3; ++k) {
    run.Folder.WriteFile(ScoreFiles[k], ScoreFileBytes(scenario.OldTables[static_cast<size_t>(k)]));
  }
  run.Player.Attach(run.Kit);
  scenario.Arrange(run);
}

// The pump call at which each screen starts, from a run that is never closed.
std::vector<int> ScreenStarts(const Scenario& scenario, int& savePump) {
  ScenarioRun full;
  Prepare(full, scenario);
  full.Kit.CloseAfterFrame = 1500;
  full.Kit.RunWinMain();
  EXPECT_FALSE(full.Kit.Stuck) << scenario.Name;
  EXPECT_EQ(full.Player.Done, full.Player.Cues.size()) << scenario.Name;
  savePump = scenario.SavePump != nullptr ? scenario.SavePump(full.Kit) : -1;
  std::vector<int> starts;
  int from = 0;
  for (const ScreenMark& screen : scenario.Screens) {
    int first = FirstFrameFrom(full.Kit, from, screen.Test);
    EXPECT_GE(first, 0) << scenario.Name << ": " << screen.Name << " never shows";
    if (first < 0) {
      return {};
    }
    from = first + 1;
    first -= screen.FramesBefore;
    starts.push_back(
        first == 0 ? 0
                   : PumpsBefore(full.Kit.Events, NthEvent(full.Kit.Events, "Present", first - 1)));
  }
  return starts;
}

// What every closed run must show: exit 0 without another frame, one shut-down, no box, no runaway,
// and the files either as they were or, past the save, as the scenario saves them.
void ExpectEndsAtTheClose(const ScenarioRun& run, const Scenario& scenario, size_t closeEvent,
                          bool saved, const std::string& where) {
  const std::vector<std::string>& events = run.Kit.Events;
  ASSERT_LT(closeEvent, events.size()) << where << ": the window was never closed";
  EXPECT_EQ(run.Kit.ExitCode, 0) << where;
  EXPECT_FALSE(run.Kit.Stuck) << where;
  EXPECT_EQ(run.Kit.ShutDownCalls, 1) << where;
  EXPECT_TRUE(run.Kit.MessageBoxes.empty()) << where;
  bool presentedAfter = std::find(events.begin() + static_cast<long>(closeEvent), events.end(),
                                  "Present") != events.end();
  EXPECT_FALSE(presentedAfter) << where << ": a frame was presented after the close";
  EXPECT_LT(events.size() - closeEvent, MostCallsAfterClose) << where << ": slow to stop";
  const std::vector<std::vector<int>>& tables = saved ? scenario.SavedTables : scenario.OldTables;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(run.Folder.ReadFile(ScoreFiles[k]), ScoreFileBytes(tables[static_cast<size_t>(k)]))
        << where << ": " << ScoreFiles[k] << (saved ? " not saved" : " changed");
  }
  EXPECT_EQ(run.Folder.Files().size(), 3u) << where;
}

TEST(CloseAnywhere, EveryScreenEndsAtTheCloseAndOnlyAGameWithResultsIsSaved) {
  for (const Scenario& scenario : Scenarios()) {
    int savePump = -1;
    std::vector<int> starts = ScreenStarts(scenario, savePump);
    ASSERT_EQ(starts.size(), scenario.Screens.size()) << scenario.Name;
    for (size_t s = 0; s < starts.size(); ++s) {
      for (int k = 0; k < ClosesPerScreen; ++k) {
        int pump = starts[s] + k;
        ScenarioRun run;
        Prepare(run, scenario);
        run.Kit.CloseAtPump = pump;
        run.Kit.RunWinMain();
        std::string where = std::string(scenario.Name) + ", " + scenario.Screens[s].Name +
                            ", pump " + std::to_string(k);
        bool saved = savePump >= 0 && pump >= savePump;
        ExpectEndsAtTheClose(run, scenario, NthEvent(run.Kit.Events, "Pump", pump), saved, where);
      }
    }
  }
}

// The waits for any input (the done page and the three on the results) return at once on a close.
TEST(CloseAnywhere, ClosingDuringAWaitForAnyInputEndsTheProgramAsWell) {
  for (const Scenario& scenario : Scenarios()) {
    for (int wait = 0;; ++wait) {
      ScenarioRun run;
      Prepare(run, scenario);
      run.Kit.CloseAfterFrame = 1500;
      int seen = 0;
      run.Kit.OnWaitForAnyInput = [&seen, wait](ScriptedKit& kit) {
        if (seen++ == wait) {
          kit.CloseWindow();
        }
      };
      run.Kit.RunWinMain();
      if (seen <= wait) {
        EXPECT_EQ(wait, scenario.Waits) << scenario.Name;
        break;
      }
      std::string where = std::string(scenario.Name) + ", wait " + std::to_string(wait);
      // Every wait of these runs comes after the save point.
      ExpectEndsAtTheClose(run, scenario, NthEvent(run.Kit.Events, "WaitForAnyInput", wait),
                           scenario.SavePump != nullptr, where);
    }
  }
}

}  // namespace
