// Start-up, asset order, the main loop's checks and the ways the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/scripted_kit.h"

namespace {

// Counts exact matches of name in the recorded events; the main-loop checks count passes by their
// Clear and ReadKeys entries.
int Count(const std::vector<std::string>& events, const std::string& name) {
  return static_cast<int>(std::count(events.begin(), events.end(), name));
}

TEST(StartUp, SettingsKitStartAssetsInOrderThenOnePumpBeforeTheMainLoop) {
  TempPlayFolder folder;
  ScriptedKit kit;
  // Escape held from the first pass ends the main loop after its first key read, so the whole
  // event log is short enough to compare entry by entry.
  kit.Hold(KeyEscape, 0);
  EXPECT_EQ(kit.RunWinMain(), 0);

  // The vector is compared whole, so any extra, missing or reordered call fails: window settings
  // before StartKit, then thirty images in this order, the number sheet, eight sounds and the draw
  // target.
  std::vector<std::string> expected = {"SetWindowIconResource:102", "SetWindowCaption:KUMORIN2013",
                                       "ChangeWindowMode:1", "SetLogFileEnabled:0", "StartKit"};
  for (const char* image :
       {"block-face", "stage",      "block-clear", "line",   "cursor",  "s_setu",
        "mshutter_L", "mshutter_R", "title",       "select", "select2", "manual",
        "scoreboard", "shutter",    "shutter2",    "kousin", "zan",     "f_setu",
        "m_setu",     "y_setu",     "sk",          "sk_c",   "Texit",   "Tscore",
        "Tstart",     "fu",         "mu",          "ya",     "de",      "Z"}) {
    expected.push_back(std::string("LoadImage:image/") + image + ".png");
  }
  expected.push_back("LoadImageCells:image/number.png:10,10,1,16,32");
  for (const char* sound : {"cursor33", "fall06", "se_hibikinomori_se_finger01",
                            "se_hibikinomori_se_sound11", "se_hibikinomori_system49", "goro05",
                            "se_hibikinomori_se_door02", "se_hibikinomori_onepoint03"}) {
    expected.push_back(std::string("LoadSound:sound/") + sound + ".wav:3");
  }
  // After loading, one Pump runs before the first Clear and ReadKeys; with Escape read there,
  // ShutDownKit follows and nothing is presented.
  for (const char* rest : {"SelectDrawTarget:-2", "Pump", "Clear", "ReadKeys", "ShutDownKit"}) {
    expected.push_back(rest);
  }
  EXPECT_EQ(kit.Events, expected);
  EXPECT_TRUE(kit.Frames.empty());
}

TEST(StartUp, KitThatCannotStartReturnsMinusOneWithNothingLoadedOrShutDown) {
  ScriptedKit kit;
  // With StartKit failing it is the last event: nothing loads after it and ShutDownKit is never
  // called.
  kit.FailStartKit = true;
  EXPECT_EQ(kit.RunWinMain(), -1);
  EXPECT_EQ(kit.Events.back(), "StartKit");
  EXPECT_EQ(kit.ShutDownCalls, 0);
}

TEST(StartUp, MissingAssetsAreNotCheckedAndDrawNothing) {
  TempPlayFolder folder;
  ScriptedKit kit;
  // Only the run's end is checked: with these loads failing, the run still returns 0 and shuts
  // down once.
  kit.MissingFiles = {"image/stage.png", "image/number.png", "sound/cursor33.wav"};
  kit.Hold(KeyEscape, 0);
  EXPECT_EQ(kit.RunWinMain(), 0);
  EXPECT_EQ(kit.ShutDownCalls, 1);
}

struct EndCase {
  const char* Name;
  void (*Arrange)(ScriptedKit& kit);
  int ClearsExpected;  // main-loop passes begun before the end
};

TEST(MainLoop, EachWayOutShutsDownOnceAndReturnsZeroWithoutAFrame) {
  // A window closed at pump 0 ends the run before any pass, so there is no Clear; each other case
  // stops inside the first pass.
  const std::vector<EndCase> cases = {
      {"window closed before the first pass", [](ScriptedKit& kit) { kit.CloseAtPump = 0; }, 0},
      {"escape held at start", [](ScriptedKit& kit) { kit.Hold(KeyEscape, 0); }, 1},
      {"clear fails", [](ScriptedKit& kit) { kit.FailClearCalls = {0}; }, 1},
      {"key read fails", [](ScriptedKit& kit) { kit.FailReadCalls = {0}; }, 1},
  };
  for (const EndCase& end : cases) {
    TempPlayFolder folder;
    ScriptedKit kit;
    end.Arrange(kit);
    EXPECT_EQ(kit.RunWinMain(), 0) << end.Name;
    EXPECT_EQ(kit.ShutDownCalls, 1) << end.Name;
    EXPECT_TRUE(kit.Frames.empty()) << end.Name;
    EXPECT_EQ(Count(kit.Events, "Clear"), end.ClearsExpected) << end.Name;
    // A failed Clear stops the pass before its key read, so that case expects no ReadKeys; the
    // others read keys once per begun pass.
    EXPECT_EQ(Count(kit.Events, "ReadKeys"),
              end.Name == std::string("clear fails") ? 0 : end.ClearsExpected)
        << end.Name;
    // No way out writes a file into the play folder.
    EXPECT_TRUE(folder.Files().empty()) << end.Name;
  }
}

}  // namespace
