// The start menu, the how-to-play page and the mode menu: their key rules, wraps and slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/kit.h"
#include "tests/scripted_kit.h"

namespace {

const std::vector<std::string> NoSound;

// The two menus with a cursor.
struct CursorMenu {
  const char* Name;
  void (*Run)(GameState& game);
  int CursorX;
  std::vector<int> Items;  // cursor y of each item, first to last
  std::vector<std::string> EntryPicture;
};

const std::vector<CursorMenu> CursorMenus = {
    {"start menu",
     RunStartMenu,
     224,
     {224, 288},
     {"image/select2.png@0,0", "image/cursor.png@224,224", "image/s_setu.png@200,128"}},
    {"mode menu",
     RunModeMenu,
     96,
     {192, 224, 256},
     {"image/select.png@0,0", "image/cursor.png@96,192", "image/s_setu.png@200,96",
      "image/f_setu.png@160,320"}},
};

int CursorY(const FrameRecord& frame, int cursorX) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == "image/cursor.png" && draw.X == cursorX) {
      return draw.Y;
    }
  }
  return -1;
}

std::vector<std::string> Sorted(std::vector<std::string> picture) {
  std::sort(picture.begin(), picture.end());
  return picture;
}

std::vector<std::string> SortedPart(const FrameRecord& frame, size_t first, size_t last) {
  std::vector<std::string> picture = ScriptedKit::Picture(frame);
  return Sorted(std::vector<std::string>(picture.begin() + static_cast<long>(first),
                                         picture.begin() + static_cast<long>(last) + 1));
}

size_t Wrapped(int index, size_t count) {
  int n = static_cast<int>(count);
  return static_cast<size_t>(((index % n) + n) % n);
}

TEST(CursorMenus, OpenOnTheFirstItemAndDownAndUpWrapWithTheCursorSound) {
  for (const CursorMenu& menu : CursorMenus) {
    for (int key : {KeyDown, KeyUp}) {
      HandlerRun run;
      run.Game.MenuCursor = menu.Items.back();  // whatever the last visit left
      run.Game.GameMode = ModeY;
      size_t count = menu.Items.size();
      for (size_t press = 0; press < count + 1; ++press) {
        run.Kit.Press(key, static_cast<int>(1 + 2 * press));
      }
      run.Kit.CloseAfterFrame = static_cast<int>(2 * count + 3);
      menu.Run(run.Game);

      const std::vector<FrameRecord>& frames = run.Kit.Frames;
      ASSERT_EQ(frames.size(), 2 * count + 3) << menu.Name;
      EXPECT_EQ(ScriptedKit::Picture(frames[0]), menu.EntryPicture) << menu.Name;
      int direction = key == KeyDown ? 1 : -1;
      for (size_t press = 0; press < count + 1; ++press) {
        const FrameRecord& frame = frames[1 + 2 * press];
        size_t item = Wrapped(direction * static_cast<int>(press + 1), count);
        EXPECT_EQ(CursorY(frame, menu.CursorX), menu.Items[item]) << menu.Name << " " << press;
        EXPECT_EQ(frame.Sounds, std::vector<std::string>{CursorSound}) << menu.Name;
        EXPECT_EQ(frames[2 + 2 * press].Sounds, NoSound) << menu.Name;
      }
      EXPECT_EQ(run.Game.Screen, ScreenTitle) << menu.Name;  // nothing confirmed
    }
  }
}

TEST(CursorMenus, DownAndUpInOneFrameStayPutWithTwoSoundsAtBothEnds) {
  for (const CursorMenu& menu : CursorMenus) {
    HandlerRun run;
    run.Kit.Press(KeyDown, 1);
    run.Kit.Press(KeyUp, 1);
    run.Kit.Press(KeyUp, 3);  // to the last item
    run.Kit.Press(KeyDown, 5);
    run.Kit.Press(KeyUp, 5);
    run.Kit.CloseAfterFrame = 6;
    menu.Run(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    ASSERT_EQ(frames.size(), 6u) << menu.Name;
    const std::vector<std::string> twice = {CursorSound, CursorSound};
    EXPECT_EQ(frames[1].Sounds, twice) << menu.Name;
    EXPECT_EQ(CursorY(frames[1], menu.CursorX), menu.Items.front()) << menu.Name;
    EXPECT_EQ(frames[5].Sounds, twice) << menu.Name;
    EXPECT_EQ(CursorY(frames[5], menu.CursorX), menu.Items.back()) << menu.Name;
  }
}

TEST(CursorMenus, AHeldDownOrUpActsOnceOnEntry) {
  for (const CursorMenu& menu : CursorMenus) {
    for (int key : {KeyDown, KeyUp}) {
      HandlerRun run;
      run.Game.MenuDownCounter = 6;  // counted on the screen before
      run.Game.MenuUpCounter = 6;
      run.Kit.Hold(key, 0, 4);
      run.Kit.CloseAfterFrame = 5;
      menu.Run(run.Game);

      const std::vector<FrameRecord>& frames = run.Kit.Frames;
      ASSERT_EQ(frames.size(), 5u) << menu.Name;
      EXPECT_EQ(frames[1].Sounds, std::vector<std::string>{CursorSound}) << menu.Name;
      size_t item = key == KeyDown ? 1 : menu.Items.size() - 1;
      for (size_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(CursorY(frames[k], menu.CursorX), menu.Items[item]) << menu.Name << " " << k;
      }
      for (size_t k = 2; k <= 4; ++k) {
        EXPECT_EQ(frames[k].Sounds, NoSound) << menu.Name << " " << k;
      }
    }
  }
}

// All three screens show their entry frame and wait for a Z held from before to be let go, so
// that Z never acts twice across a change of screen, even when the counter stands at 0.
TEST(MenuScreens, AZHeldOnEntryIsWaitedOutAndActsOnlyWhenPressedAgain) {
  struct Screen {
    const char* Name;
    void (*Run)(GameState& game);
  };
  const std::vector<Screen> screens = {
      {"start menu", RunStartMenu}, {"how-to-play", RunManual}, {"mode menu", RunModeMenu}};
  for (const Screen& screen : screens) {
    HandlerRun run;
    run.Game.MenuZCounter = 0;
    // Z stays down for the first 40 key reads after the entry frame, then is pressed at frame 3.
    run.Kit.KeyScript = [](const ScriptedKit& kit, char* keys) {
      bool heldOver = kit.FrameCount() <= 1 && kit.ReadCalls <= 40;
      keys[KeyZ] = heldOver || kit.FrameCount() == 3 ? 1 : 0;
    };
    screen.Run(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    ASSERT_GE(frames.size(), 5u) << screen.Name;
    std::vector<size_t> presents;
    size_t readsBeforeFirstMenuFrame = 0;
    for (size_t k = 0; k < run.Kit.Events.size(); ++k) {
      if (run.Kit.Events[k] == "Present") {
        presents.push_back(k);
      }
      if (run.Kit.Events[k] == "ReadKeys" && presents.size() == 1) {
        readsBeforeFirstMenuFrame += 1;
      }
    }
    EXPECT_EQ(readsBeforeFirstMenuFrame, 42u) << screen.Name;  // 40 held, 1 up, the frame's own
    EXPECT_EQ(frames[1].Sounds, NoSound) << screen.Name;
    EXPECT_EQ(frames[2].Sounds, NoSound) << screen.Name;
    EXPECT_EQ(frames[3].Sounds, std::vector<std::string>{ConfirmSound}) << screen.Name;
    EXPECT_EQ(run.Game.MenuZCounter, 1) << screen.Name;
    EXPECT_EQ(frames.size(), 4u + 81u) << screen.Name;  // then the slide
  }
}

TEST(StartMenu, ZLeadsToTheHowToPageOrTheModeMenu) {
  struct Case {
    std::vector<int> Downs;  // frames
    int ZFrame;
    int Choice;
    int NextScreen;
  };
  const std::vector<Case> cases = {
      {{}, 2, 1, ScreenManual},
      {{2}, 2, 2, ScreenModeMenu},   // Down and Z in one frame: the item below
      {{1, 3}, 3, 1, ScreenManual},  // Down on the last item wraps to the first
  };
  for (const Case& c : cases) {
    HandlerRun run;
    for (int frame : c.Downs) {
      run.Kit.Press(KeyDown, frame);
    }
    run.Kit.Press(KeyZ, c.ZFrame);
    RunStartMenu(run.Game);
    EXPECT_EQ(run.Game.MenuChoice, c.Choice);
    EXPECT_EQ(run.Game.Screen, c.NextScreen);
    EXPECT_EQ(run.Kit.FrameCount(), c.ZFrame + 1 + 81);
  }
}

TEST(ModeMenu, ZSetsTheModeUnderTheCursorWithItsExplanation) {
  struct Case {
    std::vector<int> Downs;
    std::vector<int> Ups;
    int ZFrame;
    int Mode;
    std::string Explanation;
  };
  const std::vector<Case> cases = {
      {{}, {}, 2, ModeF, "image/f_setu.png"},
      {{2}, {}, 2, ModeM, "image/m_setu.png"},  // Down and Z in one frame: the item below
      {{}, {2}, 2, ModeY, "image/y_setu.png"},
      {{3}, {1}, 3, ModeF, "image/f_setu.png"},  // Down on the last item wraps to the first
  };
  for (const Case& c : cases) {
    HandlerRun run;
    run.Game.GameMode = ModeY;  // the previous game's mode does not matter
    for (int frame : c.Downs) {
      run.Kit.Press(KeyDown, frame);
    }
    for (int frame : c.Ups) {
      run.Kit.Press(KeyUp, frame);
    }
    run.Kit.Press(KeyZ, c.ZFrame);
    RunModeMenu(run.Game);

    const FrameRecord& confirm = run.Kit.Frames[static_cast<size_t>(c.ZFrame)];
    EXPECT_TRUE(ScriptedKit::Draws(confirm, c.Explanation, 160, 320)) << c.Explanation;
    EXPECT_EQ(confirm.Sounds.back(), ConfirmSound);
    EXPECT_EQ(run.Game.GameMode, c.Mode);
    EXPECT_EQ(run.Game.Screen, ScreenPlay);
  }
}

TEST(HowToPlay, OnlyZActsAndLeadsToTheModeMenu) {
  HandlerRun run;
  run.Game.MenuDownCounter = 5;
  run.Kit.Press(KeyDown, 1);
  run.Kit.Press(KeyUp, 2);
  run.Kit.Press(KeyZ, 3);
  RunManual(run.Game);

  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  ASSERT_EQ(frames.size(), 4u + 81u);
  for (size_t k = 0; k <= 3; ++k) {
    EXPECT_EQ(ScriptedKit::Picture(frames[k]), std::vector<std::string>{"image/manual.png@0,0"});
  }
  EXPECT_EQ(frames[1].Sounds, NoSound);
  EXPECT_EQ(frames[2].Sounds, NoSound);
  EXPECT_EQ(frames[3].Sounds, std::vector<std::string>{ConfirmSound});
  EXPECT_EQ(run.Game.MenuDownCounter, 5);  // neither counted nor zeroed here
  EXPECT_EQ(run.Game.Screen, ScreenModeMenu);
}

TEST(StartMenu, AClosedWindowOrAFailedClearEndsItWithoutAnotherFrame) {
  struct Case {
    const char* Name;
    void (*Arrange)(ScriptedKit& kit);
    int Frames;
    int Screen;  // a confirmed choice still hands over, without the slide's frames
  };
  const std::vector<Case> cases = {
      {"closed during the wait", [](ScriptedKit& kit) { kit.CloseAfterFrame = 1; }, 1, ScreenTitle},
      {"clear fails in the second menu frame", [](ScriptedKit& kit) { kit.FailClearCalls = {1}; },
       2, ScreenTitle},
      {"closed right after the confirming frame",
       [](ScriptedKit& kit) {
         kit.Press(KeyZ, 2);
         kit.CloseAfterFrame = 3;
       },
       3, ScreenManual},
  };
  for (const Case& c : cases) {
    HandlerRun run;
    c.Arrange(run.Kit);
    RunStartMenu(run.Game);
    EXPECT_EQ(run.Kit.FrameCount(), c.Frames) << c.Name;
    EXPECT_EQ(run.Game.Screen, c.Screen) << c.Name;
  }
}

// Each slide starts with the old screen's last picture and ends with the new screen's first.
TEST(MenuSlides, EightyStepsFromTheOldScreenOntoTheNew) {
  struct Case {
    const char* Name;
    void (*Run)(GameState& game);
    std::vector<int> Downs;
    int ZFrame;
    size_t OldElements;  // the slide's first elements are the old screen's
    int NextScreen;
    void (*RunNext)(GameState& game);  // null for play, whose picture is given below
  };
  const std::vector<Case> cases = {
      {"start menu to how-to-play", RunStartMenu, {}, 2, 3, ScreenManual, RunManual},
      {"start menu to mode menu", RunStartMenu, {1}, 2, 3, ScreenModeMenu, RunModeMenu},
      {"how-to-play to mode menu", RunManual, {}, 2, 1, ScreenModeMenu, RunModeMenu},
      {"mode menu into play", RunModeMenu, {1}, 2, 4, ScreenPlay, nullptr},
  };
  for (const Case& c : cases) {
    HandlerRun run;
    for (int frame : c.Downs) {
      run.Kit.Press(KeyDown, frame);
    }
    run.Kit.Press(KeyZ, c.ZFrame);
    c.Run(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    size_t first = static_cast<size_t>(c.ZFrame) + 1;
    size_t last = first + 80;
    ASSERT_EQ(frames.size(), last + 1) << c.Name;
    // The old screen's background leads every slide: from 0 to -640, 8 pixels a frame.
    for (size_t step = 0; step <= 80; ++step) {
      EXPECT_EQ(frames[first + step].Draws.front().X, -8 * static_cast<int>(step)) << c.Name;
    }
    EXPECT_EQ(SortedPart(frames[first], 0, c.OldElements - 1),
              Sorted(ScriptedKit::Picture(frames[first - 1])))
        << c.Name;
    EXPECT_EQ(run.Game.Screen, c.NextScreen) << c.Name;
    EXPECT_TRUE(run.Kit.Current.Draws.empty()) << c.Name;

    size_t newElements = frames[last].Draws.size() - c.OldElements;
    std::vector<std::string> arrived =
        SortedPart(frames[last], c.OldElements, c.OldElements + newElements - 1);
    if (c.RunNext != nullptr) {
      run.Kit.CloseAfterFrame = run.Kit.FrameCount() + 1;
      c.RunNext(run.Game);
      ASSERT_EQ(frames.size(), last + 2) << c.Name;
      EXPECT_EQ(arrived, Sorted(ScriptedKit::Picture(frames[last + 1]))) << c.Name;
    } else {
      // Play's own positions, with a score of four zeros and the chosen mode's badge.
      EXPECT_EQ(arrived, Sorted({"image/stage.png@0,0", "image/number.png[0]@480,384",
                                 "image/number.png[0]@496,384", "image/number.png[0]@512,384",
                                 "image/number.png[0]@528,384", "image/line.png@14,383",
                                 "image/mu.png@464,352"}))
          << c.Name;
    }
  }
}

// The way a player meets these screens: title, start menu, how-to-play, mode menu, into play.
TEST(MenuFlow, FromTheTitleThroughTheMenusIntoPlay) {
  TempPlayFolder folder;
  ScriptedKit kit;
  // The wait for Z and a menu's first frame both read keys after the entry frame's present, so a
  // scripted Z in that first frame would be held through the wait: each menu's Z comes a frame
  // later.
  kit.Press(KeyZ, 1);       // title: start; slide in frames 2 to 82
  kit.Press(KeyZ, 85);      // start menu (entry 83): how-to-play; slide 86 to 166
  kit.Press(KeyZ, 169);     // how-to-play (entry 167); slide 170 to 250
  kit.Press(KeyDown, 253);  // mode menu (entry 251): M; slide 254 to 334
  kit.Press(KeyZ, 253);
  kit.CloseAfterFrame = 335;
  EXPECT_EQ(kit.RunWinMain(), 0);
  EXPECT_FALSE(kit.Stuck);

  ASSERT_EQ(kit.FrameCount(), 335);
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[83], "image/select2.png", 0, 0));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[167], "image/manual.png", 0, 0));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[251], "image/select.png", 0, 0));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[334], "image/stage.png", 0, 0));
  EXPECT_TRUE(ScriptedKit::Draws(kit.Frames[334], "image/mu.png", 464, 352));
  EXPECT_EQ(kit.AllSounds(), (std::vector<std::string>{ConfirmSound, ConfirmSound, ConfirmSound,
                                                       CursorSound, ConfirmSound}));
  EXPECT_EQ(kit.ShutDownCalls, 1);
}

}  // namespace
