// The title screen: cursor keys, idle timer, score-reset prompt, exit, slide and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/kit.h"
#include "tests/scripted_kit.h"

namespace {

// An empty sound list, for frames in which nothing may play.
const std::vector<std::string> NoSound;

// The main loop's passes for as long as the title keeps the screen (the prompt leads back to it).
void RunTitleVisits(GameState& game) {
  // Mirrors one main-loop pass: clear and read keys, run the title handler, then pump; it stops
  // when the screen changes, the quit flag is set, the kit was shut down, or a clear, read or pump
  // fails.
  while (game.Screen == ScreenTitle && game.QuitFlag == 0 && game.KitShutDown == 0) {
    if (!ClearAndReadKeys(game)) {
      return;
    }
    RunTitle(game);
    if (!PumpOpen()) {
      return;
    }
  }
}

// The y of the first draw of image at x, or -1 when there is none; the x tells the title cursor
// (192) from the prompt cursor (256), which share one image.
int DrawnY(const FrameRecord& frame, const std::string& image, int x) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image && draw.X == x) {
      return draw.Y;
    }
  }
  return -1;
}

int TitleCursorY(const FrameRecord& frame) { return DrawnY(frame, "image/cursor.png", 192); }
int PromptCursorY(const FrameRecord& frame) { return DrawnY(frame, "image/cursor.png", 256); }

// Takes its copy by value and sorts it, so two pictures compare as sets of draws whatever their
// order.
std::vector<std::string> Sorted(std::vector<std::string> picture) {
  std::sort(picture.begin(), picture.end());
  return picture;
}

// The draws from `first` to `last` (inclusive) of a frame, as a sorted picture.
std::vector<std::string> SortedPart(const FrameRecord& frame, size_t first, size_t last) {
  std::vector<std::string> picture = ScriptedKit::Picture(frame);
  // The + 1 makes last inclusive, so last must be below the picture's size.
  return Sorted(std::vector<std::string>(picture.begin() + static_cast<long>(first),
                                         picture.begin() + static_cast<long>(last) + 1));
}

// The four draws of a title frame after its entry frame, in drawing order; the entry frame draws
// the cursor second instead.
std::vector<std::string> TitlePicture(int cursorY, const std::string& label) {
  return {"image/title.png@0,0", "image/s_setu.png@200,224", label + "@160,416",
          "image/cursor.png@192," + std::to_string(cursorY)};
}

TEST(TitleMenu, EntryFrameThenDownAndUpWrapWithTheCursorSound) {
  struct Case {
    int Key;
    std::vector<int> CursorAfterPresses;
    std::vector<std::string> Labels;
  };
  const std::vector<Case> cases = {
      {KeyDown, {320, 352, 288}, {"image/Tscore.png", "image/Texit.png", "image/Tstart.png"}},
      {KeyUp, {352, 320, 288}, {"image/Texit.png", "image/Tscore.png", "image/Tstart.png"}},
  };
  for (const Case& c : cases) {
    HandlerRun run;
    // Presses in frames 1, 3 and 5 each leave a silent frame after them, and the label follows the
    // item the cursor reaches.
    run.Kit.Press(c.Key, 1);
    run.Kit.Press(c.Key, 3);
    run.Kit.Press(c.Key, 5);
    // The window closes once seven frames, 0 to 6, are presented.
    run.Kit.CloseAfterFrame = 7;
    RunTitle(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    ASSERT_EQ(frames.size(), 7u);
    // Frame 0 is the entry frame: the cursor stands on the start item at 288 and is drawn before
    // s_setu and the label.
    EXPECT_EQ(ScriptedKit::Picture(frames[0]),
              (std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,288",
                                        "image/s_setu.png@200,224", "image/Tstart.png@160,416"}));
    for (int press = 0; press < 3; ++press) {
      // Press k lands in frame 1 + 2k (1, 3, 5) with the cursor sound; frame 2 + 2k follows it
      // silent because each press lasts one frame.
      const FrameRecord& moved = frames[static_cast<size_t>(1 + 2 * press)];
      EXPECT_EQ(ScriptedKit::Picture(moved),
                TitlePicture(c.CursorAfterPresses[static_cast<size_t>(press)],
                             c.Labels[static_cast<size_t>(press)]))
          << "key " << c.Key << " press " << press;
      EXPECT_EQ(moved.Sounds, std::vector<std::string>{CursorSound});
      EXPECT_EQ(frames[static_cast<size_t>(2 + 2 * press)].Sounds, NoSound);
    }
    // Moving alone chooses nothing, so the title keeps the screen.
    EXPECT_EQ(run.Game.TitleChoice, TitleChoiceNone);
    EXPECT_EQ(run.Game.Screen, ScreenTitle);
  }
}

TEST(TitleMenu, HeldDownActsOnceOnEntryAndAZStillHeldActsOnlyAfterRelease) {
  HandlerRun run;
  run.Game.MenuDownCounter = 9;  // left over from an earlier screen
  run.Game.MenuZCounter = 1;     // the Z that confirmed something before is still down
  run.Kit.Hold(KeyDown, 0, 4);
  run.Kit.Hold(KeyZ, 0, 4);
  run.Kit.Press(KeyZ, 6);
  run.Kit.CloseAfterFrame = 8;
  RunTitle(run.Game);

  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  ASSERT_GE(frames.size(), 7u);
  // Frame 1 holds the one move Down makes; through frame 5 the cursor stays silent on the score
  // item at 320 while keys are held, and the held Z confirms nothing.
  EXPECT_EQ(frames[1].Sounds, std::vector<std::string>{CursorSound});
  for (size_t k = 2; k <= 5; ++k) {
    EXPECT_EQ(frames[k].Sounds, NoSound) << "frame " << k;
    EXPECT_EQ(TitleCursorY(frames[k]), 320) << "frame " << k;
  }
  // Only the fresh Z in frame 6 confirms, choosing the score item the cursor stands on.
  EXPECT_EQ(frames[6].Sounds, std::vector<std::string>{ConfirmSound});
  EXPECT_EQ(run.Game.TitleChoice, TitleChoiceScore);
}

TEST(TitleMenu, DownBeforeUpBeforeZInOneFrame) {
  {
    HandlerRun both;
    both.Kit.Press(KeyDown, 1);
    both.Kit.Press(KeyUp, 1);
    both.Kit.CloseAfterFrame = 3;
    RunTitle(both.Game);
    // Down runs before Up in the same frame: two cursor sounds, and the cursor ends back on the
    // start item at 288.
    EXPECT_EQ(both.Kit.Frames[1].Sounds, (std::vector<std::string>{CursorSound, CursorSound}));
    EXPECT_EQ(TitleCursorY(both.Kit.Frames[1]), 288);
  }
  {
    // Down and Z together confirm the item below the one the cursor stood on.
    HandlerRun downAndZ;
    downAndZ.Kit.Press(KeyDown, 1);
    downAndZ.Kit.Press(KeyZ, 1);
    downAndZ.Kit.CloseAfterFrame = 3;
    RunTitle(downAndZ.Game);
    // Down moves first, then Z confirms the item it reached; frame 2 draws the prompt's sk.png.
    EXPECT_EQ(downAndZ.Kit.Frames[1].Sounds, (std::vector<std::string>{CursorSound, ConfirmSound}));
    EXPECT_EQ(downAndZ.Game.TitleChoice, TitleChoiceScore);
    EXPECT_TRUE(ScriptedKit::Draws(downAndZ.Kit.Frames[2], "image/sk.png", 160, 120));
  }
  {
    // From the exit item Down wraps to start, which Z confirms with the slide.
    HandlerRun wrap;
    wrap.Kit.Press(KeyUp, 1);
    wrap.Kit.Press(KeyDown, 3);
    wrap.Kit.Press(KeyZ, 3);
    // Without CloseAfterFrame the handler returns by itself once the start item is chosen and the
    // screen is the start menu.
    RunTitle(wrap.Game);
    EXPECT_EQ(wrap.Kit.Frames[3].Sounds, (std::vector<std::string>{CursorSound, ConfirmSound}));
    EXPECT_EQ(wrap.Game.TitleChoice, TitleChoiceStart);
    EXPECT_EQ(wrap.Game.Screen, ScreenStartMenu);
  }
}

TEST(TitleIdle, TenSecondsWithoutAFirstFrameDownOrUpFadeIntoTheDemo) {
  struct Case {
    const char* Name;
    void (*Arrange)(ScriptedKit& kit, GameState& game);
    int LastTitleFrame;
    std::vector<std::string> LastTitleFrameSounds;
  };
  // A second a frame: the timer stands at 1000 * (k + 1) after title frame k.
  const std::vector<Case> cases = {
      {"no key", [](ScriptedKit&, GameState&) {}, 9, {}},
      {"Down pressed", [](ScriptedKit& kit, GameState&) { kit.Press(KeyDown, 5); }, 14, {}},
      {"Up held on", [](ScriptedKit& kit, GameState&) { kit.Hold(KeyUp, 5); }, 14, {}},
      {"Down and Up together",
       [](ScriptedKit& kit, GameState&) {
         kit.Press(KeyDown, 5);
         kit.Press(KeyUp, 5);
       },
       14,
       {}},
      {"Z held from an earlier screen",
       [](ScriptedKit& kit, GameState& game) {
         game.MenuZCounter = 1;
         kit.Hold(KeyZ, 0);
       },
       9,
       {}},
      {"Z in the frame the timer reaches 10000",
       [](ScriptedKit& kit, GameState&) { kit.Press(KeyZ, 9); },
       9,
       {ConfirmSound}},
      {"the clock wraps during the title",
       [](ScriptedKit& kit, GameState&) { kit.Now = 0x7FFFFFFF - 3500; },
       9,
       {}},
  };
  for (const Case& c : cases) {
    HandlerRun run;
    run.Kit.MsPerFrame = 1000;
    // Arrange runs before RunTitle, so it can set the kit's clock and the game's counters; in the
    // wrap case the clock starts 3500 ms below the largest signed 32-bit value, wraps during the
    // title, and the count still idles out in frame 9.
    c.Arrange(run.Kit, run.Game);
    RunTitle(run.Game);

    // Each case ends with 32 fade frames after its last title frame: with no key, frame 9 idles
    // out, giving 9 + 1 + 32 = 42 frames; a first-frame Down or Up in frame 5 restarts the count
    // so frame 14 idles out, while a held Up or a held Z does not restart it.
    EXPECT_EQ(run.Kit.FrameCount(), c.LastTitleFrame + 1 + 32) << c.Name;
    // In the case with Z in frame 9, the confirm sound still plays in that frame, yet the idle
    // timeout decides the choice.
    EXPECT_EQ(run.Kit.Frames[static_cast<size_t>(c.LastTitleFrame)].Sounds, c.LastTitleFrameSounds)
        << c.Name;
    EXPECT_EQ(run.Game.TitleChoice, TitleChoiceDemo) << c.Name;
    EXPECT_EQ(run.Game.Screen, ScreenDemo) << c.Name;
    EXPECT_GE(run.Game.IdleTimer, 10000) << c.Name;
    EXPECT_FALSE(run.Kit.Stuck) << c.Name;
  }
}

TEST(TitleIdle, TimeInThePromptDoesNotCountAndTheCountResumesAfterIt) {
  HandlerRun run;
  run.Kit.MsPerFrame = 1000;
  run.Kit.Press(KeyDown, 2);  // to the score item; the timer restarts: 1000 after frame 2
  run.Kit.Press(KeyZ, 8);     // 7000 when the prompt opens
  run.Kit.Press(KeyZ, 10);    // the prompt's first choice
  RunTitleVisits(run.Game);

  // Entry frame 11 takes a fresh reading: 9000 after frame 12, 10000 after frame 13.
  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  // Frames 0 to 13 run through the title, the prompt and the title again until idling out after
  // frame 13; 32 fade frames follow.
  ASSERT_EQ(frames.size(), 14u + 32u);
  EXPECT_TRUE(ScriptedKit::Draws(frames[9], "image/sk.png", 160, 120));
  // The prompt opens on its first choice, whose cursor is at y 248.
  EXPECT_EQ(PromptCursorY(frames[9]), 248);
  EXPECT_EQ(frames[10].Sounds, std::vector<std::string>{ConfirmSound});
  // Back on the title with the cursor and its label on the score item; two more seconds idle.
  EXPECT_EQ(ScriptedKit::Picture(frames[11]),
            (std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,320",
                                      "image/s_setu.png@200,224", "image/Tscore.png@160,416"}));
  EXPECT_EQ(ScriptedKit::Picture(frames[12]), TitlePicture(320, "image/Tscore.png"));
  // Time spent in the prompt did not count, yet the title still idled out into the demo.
  EXPECT_EQ(run.Game.Screen, ScreenDemo);
  // 10 is the value the first choice leaves; the second choice leaves 20.
  EXPECT_EQ(run.Game.MenuChoice, 10);
  // Choosing the first choice writes no file.
  EXPECT_TRUE(run.Folder.Files().empty());
}

TEST(TitleFade, ThirtyTwoFramesDownToSevenThenARandomMode) {
  const std::vector<int> modes = {ModeF, ModeM, ModeY};
  for (int answer = 0; answer < 3; ++answer) {
    HandlerRun run;
    // 10 ms short of the timeout, so frame 1, the first after the entry frame, idles out and
    // frames 2 to 33 fade.
    run.Game.IdleTimer = 9990;  // the first title frame idles out
    // The random answer picks the mode: 0, 1 and 2 give F, M and Y, after one request with the
    // range value 2.
    run.Kit.RandomQueue = {answer};
    RunTitle(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    ASSERT_EQ(frames.size(), 2u + 32u);
    for (int k = 0; k < 32; ++k) {
      const FrameRecord& frame = frames[static_cast<size_t>(2 + k)];
      EXPECT_EQ(ScriptedKit::Picture(frame), TitlePicture(288, "image/Tstart.png")) << k;
      for (const DrawCall& draw : frame.Draws) {
        // Red and blue scale fall by 8 a frame: 255 in fade frame 0, 247 in frame 1, down to 255 -
        // 8 * 31 = 7 in frame 31, which the kit keeps afterwards.
        EXPECT_EQ(draw.ScaleRed, 255 - 8 * k) << k;
        EXPECT_EQ(draw.ScaleBlue, 255 - 8 * k) << k;
      }
    }
    EXPECT_EQ(run.Kit.ScaleRed, 7);
    EXPECT_EQ(run.Game.Brightness, -1);
    EXPECT_EQ(run.Kit.RandomRanges, std::vector<int>{2});
    EXPECT_EQ(run.Game.GameMode, modes[static_cast<size_t>(answer)]);
    EXPECT_EQ(run.Game.Screen, ScreenDemo);
    EXPECT_EQ(run.Kit.ReadCalls, 2);  // the title frame and the pass that ended its loop
  }
}

TEST(TitleExit, EndsTheProgramWithZeroWithoutASoundOrAnotherFrame) {
  TempPlayFolder folder;
  ScriptedKit kit;
  // Up in frame 1 wraps to the exit item; Z in frame 2 chooses it with no confirm sound.
  kit.Press(KeyUp, 1);
  kit.Press(KeyZ, 2);
  EXPECT_EQ(kit.RunWinMain(), 0);
  ASSERT_EQ(kit.FrameCount(), 3);
  EXPECT_EQ(kit.Frames[2].Sounds, NoSound);
  // Nothing waits to play in the unpresented frame either.
  EXPECT_TRUE(kit.Current.Sounds.empty());
  EXPECT_EQ(kit.ShutDownCalls, 1);
  // Frame 2 is the last one presented; after it two passes clear and read keys without presenting,
  // with a Pump between them, before ShutDownKit.
  std::vector<std::string> tail(kit.Events.end() - 8, kit.Events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Present", "Pump", "Clear", "ReadKeys", "Pump", "Clear",
                                            "ReadKeys", "ShutDownKit"}));
}

TEST(TitleSlide, StartsOnTheTitleAndEndsOnTheStartMenuInEightyStepsAcrossAClockWrap) {
  // One run starts far from the wrap and one 500 ms below the largest signed 32-bit value, so that
  // slide crosses the wrap.
  for (int startTime : {1000, 0x7FFFFFFF - 500}) {
    HandlerRun run;
    run.Kit.Now = startTime;
    run.Game.AdvanceTimer = 777;  // left by an earlier game
    // Z in frame 1 confirms the start item the cursor starts on.
    run.Kit.Press(KeyZ, 1);
    RunTitle(run.Game);

    const std::vector<FrameRecord>& frames = run.Kit.Frames;
    // Frames 0 and 1 are the title's, then 81 slide steps, 0 to 80.
    ASSERT_EQ(frames.size(), 2u + 81u) << startTime;
    EXPECT_EQ(frames[1].Sounds, std::vector<std::string>{ConfirmSound});
    for (int step = 0; step <= 80; ++step) {
      // The title moves 8 pixels left per step: x 0 at step 0, -640 at step 80.
      EXPECT_TRUE(ScriptedKit::Draws(frames[static_cast<size_t>(2 + step)], "image/title.png",
                                     -8 * step, 0))
          << startTime << " step " << step;
    }
    // The first four draws of slide step 0 are the last title frame's picture, in any order.
    EXPECT_EQ(SortedPart(frames[2], 0, 3), Sorted(ScriptedKit::Picture(frames[1])));
    EXPECT_EQ(run.Game.Screen, ScreenStartMenu);
    // The leftover 777 is reset by the slide.
    EXPECT_EQ(run.Game.AdvanceTimer, 0);
    // Nothing is left drawn but unpresented when the slide ends.
    EXPECT_TRUE(run.Kit.Current.Draws.empty());

    // The start menu's entry frame is the slide's last picture without the title's part.
    run.Kit.CloseAfterFrame = run.Kit.FrameCount() + 1;
    RunStartMenu(run.Game);
    ASSERT_EQ(frames.size(), 2u + 81u + 1u);
    // Draws 4 to 6 of step 80 are what the slide draws beside the title; the entry frame repeats
    // them alone.
    EXPECT_EQ(SortedPart(frames[82], 4, 6), Sorted(ScriptedKit::Picture(frames[83])));
  }
}

// --- The score-reset prompt. ---

const std::vector<int> PlayedTable = {900, 800, 700, 600, 500};

// Writes the same played table's bytes into each named file of the folder.
void WritePlayedFiles(const TempPlayFolder& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    folder.WriteFile(name, ScoreFileBytes(PlayedTable));
  }
}

// Opens the prompt from the title: Down to the score item and Z in frame 1, Z held on.
void OpenPromptHoldingZ(ScriptedKit& kit) {
  // Down and Z share frame 1, so Down reaches the score item before Z confirms it and opens the
  // prompt.
  kit.Press(KeyDown, 1);
  kit.Hold(KeyZ, 1, 3);
}

TEST(ScoreResetPrompt, OpensOnTheFirstChoiceAndEachKeyMovesToTheOther) {
  HandlerRun run;
  WritePlayedFiles(run.Folder, {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"});
  OpenPromptHoldingZ(run.Kit);
  run.Kit.Hold(KeyDown, 2, 4);
  // Each later key switches to the other choice whatever its direction: Up in frame 6 gives 248,
  // Down in 8 gives 280, Down in 10 gives 248 and Up in 12 gives 280.
  run.Kit.Press(KeyUp, 6);
  run.Kit.Press(KeyDown, 8);
  run.Kit.Press(KeyDown, 10);
  run.Kit.Press(KeyUp, 12);
  // Escape in frame 13 neither confirms nor ends the run; the window closes once 14 frames are
  // presented.
  run.Kit.Press(KeyEscape, 13);
  run.Kit.CloseAfterFrame = 14;  // closed on the second choice without a Z
  RunTitle(run.Game);

  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  ASSERT_EQ(frames.size(), 14u);
  // The Down held into the prompt acts once there; the held Z does not confirm.
  EXPECT_EQ(PromptCursorY(frames[2]), 280);
  EXPECT_EQ(frames[2].Sounds, std::vector<std::string>{CursorSound});
  // The prompt draws over the unchanged title picture: sk.png, then its own cursor at x 256.
  EXPECT_EQ(ScriptedKit::Picture(frames[2]),
            (std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,320",
                                      "image/s_setu.png@200,224", "image/Tscore.png@160,416",
                                      "image/sk.png@160,120", "image/cursor.png@256,280"}));
  // Frames 3 to 5, with keys still held or just released, stay silent.
  for (size_t k = 3; k <= 5; ++k) {
    EXPECT_EQ(frames[k].Sounds, NoSound) << k;
  }
  const std::vector<int> expected = {248, 280, 248, 280};
  for (size_t press = 0; press < expected.size(); ++press) {
    const FrameRecord& frame = frames[6 + 2 * press];
    EXPECT_EQ(PromptCursorY(frame), expected[press]) << press;
    EXPECT_EQ(frame.Sounds, std::vector<std::string>{CursorSound}) << press;
  }
  // The prompt is left on its second choice, 20, with the screen still the title's.
  EXPECT_EQ(run.Game.MenuChoice, 20);
  EXPECT_EQ(run.Game.Screen, ScreenTitle);
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    EXPECT_EQ(run.Folder.ReadFile(name), ScoreFileBytes(PlayedTable)) << name;
  }
  // No file changes and no message box shows.
  EXPECT_TRUE(run.Kit.MessageBoxes.empty());
}

TEST(ScoreResetPrompt, FirstChoiceLeavesTheFilesAndReturnsToTheTitle) {
  HandlerRun run;
  WritePlayedFiles(run.Folder, {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"});
  OpenPromptHoldingZ(run.Kit);
  // Z in frame 5 confirms the first choice.
  run.Kit.Press(KeyZ, 5);
  run.Kit.Hold(KeyZ, 7);    // pressed again on the title: held from before, it does nothing
  run.Kit.Press(KeyUp, 8);  // and Up leaves the score item for the start item
  run.Kit.CloseAfterFrame = 9;
  RunTitleVisits(run.Game);

  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames[5].Sounds, std::vector<std::string>{ConfirmSound});
  // The first choice leaves 10 and returns to the title, whose entry frame 6 shows the score item
  // and its label.
  EXPECT_EQ(run.Game.MenuChoice, 10);
  EXPECT_TRUE(ScriptedKit::Draws(frames[6], "image/Tscore.png", 160, 416));
  EXPECT_EQ(TitleCursorY(frames[6]), 320);
  EXPECT_EQ(frames[7].Sounds, NoSound);
  EXPECT_EQ(frames[8].Sounds, std::vector<std::string>{CursorSound});
  EXPECT_EQ(TitleCursorY(frames[8]), 288);
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    EXPECT_EQ(run.Folder.ReadFile(name), ScoreFileBytes(PlayedTable)) << name;
  }
}

// These two need the real score files; they fail against the score-file stand-ins.
TEST(ScoreResetPrompt, SecondChoiceResetsAllFilesThenTheDonePageWaitsForAnyInput) {
  HandlerRun run;
  WritePlayedFiles(run.Folder, {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"});
  OpenPromptHoldingZ(run.Kit);
  // Down in frame 6 moves to the second choice and Z in frame 7 confirms it.
  run.Kit.Press(KeyDown, 6);
  run.Kit.Press(KeyZ, 7);
  RunTitle(run.Game);

  const std::vector<FrameRecord>& frames = run.Kit.Frames;
  ASSERT_EQ(frames.size(), 9u);
  EXPECT_EQ(frames[7].Sounds, std::vector<std::string>{ConfirmSound});
  // Frame 8 is the done page: sk_c.png over the title picture, with no cursor.
  EXPECT_EQ(ScriptedKit::Picture(frames[8]),
            (std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,320",
                                      "image/s_setu.png@200,224", "image/Tscore.png@160,416",
                                      "image/sk_c.png@160,120"}));
  std::vector<std::string> tail(run.Kit.Events.end() - 3, run.Kit.Events.end());
  // The done page is presented, then the kit waits for any input, and only then does the confirm
  // sound play.
  EXPECT_EQ(tail, (std::vector<std::string>{"Present", "WaitForAnyInput",
                                            std::string("Sound:") + ConfirmSound}));
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    // Every file is rewritten with the table 500, 400, 300, 200, 100 in place of the played one.
    EXPECT_EQ(run.Folder.ReadFile(name), ScoreFileBytes({500, 400, 300, 200, 100})) << name;
  }
  EXPECT_EQ(run.Game.Screen, ScreenTitle);
  // The reset keeps the program running.
  EXPECT_EQ(run.Kit.ShutDownCalls, 0);
}

TEST(ScoreResetPrompt, ResetRewritesFMYInTurnAndStopsAtAMissingFile) {
  struct Case {
    const char* Missing;
    std::vector<std::string> Reset;
    std::vector<std::string> Kept;
  };
  const std::vector<Case> cases = {
      {"scoredataF.dat", {}, {"scoredataM.dat", "scoredataY.dat"}},
      {"scoredataM.dat", {"scoredataF.dat"}, {"scoredataY.dat"}},
      {"scoredataY.dat", {"scoredataF.dat", "scoredataM.dat"}, {}},
  };
  for (const Case& c : cases) {
    HandlerRun run;
    // Only the files that are not missing are written, so the missing one does not exist before
    // the reset.
    std::vector<std::string> present = c.Reset;
    present.insert(present.end(), c.Kept.begin(), c.Kept.end());
    WritePlayedFiles(run.Folder, present);
    OpenPromptHoldingZ(run.Kit);
    run.Kit.Press(KeyDown, 6);
    run.Kit.Press(KeyZ, 7);
    RunTitle(run.Game);

    // Files before the missing one in F, M, Y order are reset and files after it keep the played
    // table, so the reset stops at the first missing file.
    for (const std::string& name : c.Reset) {
      EXPECT_EQ(run.Folder.ReadFile(name), ScoreFileBytes({500, 400, 300, 200, 100}))
          << c.Missing << ": " << name;
    }
    for (const std::string& name : c.Kept) {
      EXPECT_EQ(run.Folder.ReadFile(name), ScoreFileBytes(PlayedTable))
          << c.Missing << ": " << name;
    }
    bool created = false;
    // The reset must not create the missing file.
    run.Folder.ReadFile(c.Missing, &created);
    EXPECT_FALSE(created) << c.Missing;
    // A missing file shows one message box and shuts the kit down once, which sets the game's
    // KitShutDown.
    EXPECT_EQ(run.Kit.MessageBoxes.size(), 1u) << c.Missing;
    EXPECT_EQ(run.Kit.ShutDownCalls, 1) << c.Missing;
    EXPECT_EQ(run.Game.KitShutDown, 1) << c.Missing;
    EXPECT_EQ(run.Kit.FirstFrameDrawing("image/sk_c.png"), -1) << c.Missing;
    // The done page never shows, so the run ends at 8 frames, one fewer than a full reset's 9.
    EXPECT_EQ(run.Kit.FrameCount(), 8) << c.Missing;
  }
}

}  // namespace
