// Whole runs of the program through the scripted kit: every screen in the order a player meets
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/scripted_kit.h"

namespace {

// One step of a scripted player: once the last presented frame draws Image at (X, Y), press Key.
struct PlayerStep {
  std::string Image;
  int X;
  int Y;
  int Key;
};

// Presses each key once its screen shows, as a player would: only after a frame that was made
// with the key up (so the screen's counter has seen it released), for one frame. A press that only
// a wait for Z release sees (it reads keys without presenting) is let go so that the wait ends.
struct ScriptedPlayer {
  std::vector<PlayerStep> Steps;
  size_t Next = 0;
  bool Pressing = false;
  int PressedAtFrame = 0;
  int LastReadFrame = -1;
  bool LastReadHadKeyUp = false;
  bool RaisePieces = false;  // Up in every other frame, so pieces climb as fast as keys allow

  void Keys(const ScriptedKit& kit, char* keys) {
    if (RaisePieces && kit.FrameCount() % 2 == 0) {
      keys[KeyUp] = 1;
    }
    bool lastFrameMadeWithKeyUp = LastReadFrame == kit.FrameCount() - 1 && LastReadHadKeyUp;
    LastReadFrame = kit.FrameCount();
    LastReadHadKeyUp = true;
    if (Next >= Steps.size()) {
      return;
    }
    const PlayerStep& step = Steps[Next];
    if (Pressing) {
      if (kit.FrameCount() > PressedAtFrame) {
        Pressing = false;
        Next += 1;
        return;
      }
      if (kit.ReadsSincePresent > 2) {
        Pressing = false;
        return;
      }
    } else if (lastFrameMadeWithKeyUp && !kit.Frames.empty() &&
               ScriptedKit::Draws(kit.Frames.back(), step.Image, step.X, step.Y)) {
      Pressing = true;
      PressedAtFrame = kit.FrameCount();
    }
    if (Pressing) {
      keys[step.Key] = 1;
      LastReadHadKeyUp = false;
    }
  }
};

int FirstFrameFrom(const ScriptedKit& kit, int from, const std::string& image, int x, int y) {
  for (int k = from < 0 ? kit.FrameCount() : from; k < kit.FrameCount(); ++k) {
    if (ScriptedKit::Draws(kit.Frames[static_cast<size_t>(k)], image, x, y)) {
      return k;
    }
  }
  return -1;
}

TEST(WholeCycle, TitleMenusHowToPlayModeMenuGameResultsTitleThenExit) {
  TempPlayFolder folder;
  const std::vector<unsigned char> defaults = ScoreFileBytes({500, 400, 300, 200, 100});
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    folder.WriteFile(name, defaults);
  }
  ScriptedKit kit;
  ScriptedPlayer player;
  player.Steps = {
      {"image/Tstart.png", 160, 416, KeyZ},   // title: start
      {"image/cursor.png", 224, 224, KeyZ},   // start menu: how to play
      {"image/manual.png", 0, 0, KeyZ},       // how-to-play page: on to the mode menu
      {"image/f_setu.png", 160, 320, KeyZ},   // mode menu: F
      {"image/Tstart.png", 160, 416, KeyUp},  // back on the title after the results: to exit
      {"image/Texit.png", 160, 416, KeyZ},    // exit
  };
  kit.KeyScript = [&player](const ScriptedKit& k, char* keys) { player.Keys(k, keys); };
  // Push every piece up to the ceiling while play frames show, until the shutters come down.
  kit.OnPresent = [&player](ScriptedKit& k) {
    const FrameRecord& last = k.Frames.back();
    bool playFrame = !last.Draws.empty() && last.Draws.front().Image == "image/stage.png" &&
                     last.Draws.front().Transparent == 0;
    bool shutters = false;
    for (const DrawCall& draw : last.Draws) {
      shutters = shutters || draw.Image == "image/shutter.png";
    }
    player.RaisePieces = playFrame && !shutters;
  };

  EXPECT_EQ(kit.RunWinMain(), 0);
  EXPECT_FALSE(kit.Stuck);
  ASSERT_EQ(player.Next, player.Steps.size()) << "stuck after " << kit.FrameCount() << " frames";
  EXPECT_EQ(kit.ShutDownCalls, 1);

  // Each screen shows in turn.
  int title = FirstFrameFrom(kit, 0, "image/title.png", 0, 0);
  int startMenu = FirstFrameFrom(kit, title, "image/select2.png", 0, 0);
  int manual = FirstFrameFrom(kit, startMenu, "image/manual.png", 0, 0);
  int modeMenu = FirstFrameFrom(kit, manual, "image/select.png", 0, 0);
  int play = FirstFrameFrom(kit, modeMenu, "image/fu.png", 464, 352);
  int results = FirstFrameFrom(kit, play, "image/shutter.png", 0, -240);
  int table = FirstFrameFrom(kit, results, "image/scoreboard.png", 0, 0);
  int titleAgain = FirstFrameFrom(kit, table, "image/title.png", 0, 0);
  for (int frame : {title, startMenu, manual, modeMenu, play, results, table, titleAgain}) {
    EXPECT_GE(frame, 0);
  }
  EXPECT_EQ(title, 0);
  EXPECT_LT(startMenu, manual);
  EXPECT_LT(manual, modeMenu);
  EXPECT_LT(modeMenu, play);
  EXPECT_LT(play, results);
  EXPECT_LT(results, table);
  EXPECT_LT(table, titleAgain);

  // The title after the results shows the cursor on start; the exit left without another frame.
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[static_cast<size_t>(titleAgain)], "image/cursor.png",
                                 192, 288));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames.back(), "image/Texit.png", 160, 416));

  // A game without a row scores 0: the file is rewritten whole and unchanged, nothing else made.
  EXPECT_EQ(folder.ReadFile("scoredataF.dat"), defaults);
  EXPECT_EQ(folder.Files(),
            (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}));
}

}  // namespace
