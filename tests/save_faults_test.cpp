// Saves broken at each step, through the whole program: the file holds one whole table, the warning
// box shows once, the kit shuts down once and the program ends with 0 without another frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/file_steps.h"
#include "tests/scripted_kit.h"

namespace {

const char* const ScoreFiles[3] = {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"};
const std::vector<int> Defaults = {500, 400, 300, 200, 100};
const std::vector<int> Played = {900, 800, 700, 600, 500};

// The steps of a save that can fail, as the file layer takes them: the results' save reads the file
// again under its lock, the reset's does not.
struct SaveStep {
  const char* Name;
  FileStep Step;
  bool WroteTable;  // whether the bytes had gone out before the step reported its failure
  bool InReset;
};

const std::vector<SaveStep> SaveSteps = {
    {"open for writing", StepOpen, false, true},
    {"read again", StepRead, false, false},
    {"write", StepWrite, false, true},
    {"close", StepClose, true, true},
    {"leads to the file", StepLeadsTo, true, true},
};

// Only the save of one file breaks, at one step: the open for writing names the save, and the
// steps that follow it on that file are the save's.
struct BrokenSave {
  FileStepHook Hook;
  bool Saving = false;
  BrokenSave(const std::string& file, FileStep broken) {
    Hook.Before = [this, file, broken](FileStep step, const std::string& path, int access) {
      if (step == StepOpen) {
        Saving = path == file && access == FileReadWrite;
      }
      return !(Saving && step == broken);
    };
  }
};

// The program's way out after the box: the box, the shut-down, and no kit call after them.
void ExpectEndsAfterOneBox(const ScriptedKit& kit, const std::string& where) {
  EXPECT_EQ(kit.ExitCode, 0) << where;
  EXPECT_FALSE(kit.Stuck) << where;
  ASSERT_EQ(kit.MessageBoxes.size(), 1u) << where;
  EXPECT_EQ(kit.MessageBoxes[0].Caption, "ファイルオープンエラー") << where;
  EXPECT_EQ(kit.ShutDownCalls, 1) << where;
  ASSERT_GE(kit.Events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(kit.Events.end() - 2, kit.Events.end()),
            (std::vector<std::string>{"MessageBox", "ShutDownKit"}))
      << where;
}

// A game in mode F reached from the title by the start menu's play item: its first piece completes
// a row for 100 points, and its second piece ends the game.
void ScriptGameOfModeF(ScriptedKit& kit, CuePlayer& player) {
  for (int c = 2; c <= 9; ++c) {
    Board[10][c] = c == 9 ? CellEmpty : CellLanded;
    Board[11][c] = c >= 4 && c <= 6 ? CellEmpty : CellLanded;
  }
  kit.RandomQueue = {PieceBar, PieceBar};
  player.RaisePieces = true;
  player.Cues = {
      {TitleEntryFrame, KeyZ, true},
      {ShowsWithout("image/cursor.png", 224, 224, "image/title.png"), KeyDown},
      {ShowsWithout("image/cursor.png", 224, 288, "image/title.png"), KeyZ, true},
      {ShowsWithout("image/f_setu.png", 160, 320, "image/select2.png"), KeyZ},
  };
  player.Attach(kit);
  kit.MaxFrames = 3000;
}

TEST(SaveFaults, EachBrokenStepOfTheResultsSaveKeepsOneWholeTableAndShowsTheBoxOnce) {
  const std::vector<int> old = {500, 400, 300, 200, 50};
  for (const SaveStep& step : SaveSteps) {
    TempPlayFolder folder;
    folder.WriteFile("scoredataF.dat", ScoreFileBytes(old));
    folder.WriteFile("scoredataM.dat", ScoreFileBytes(Played));
    folder.WriteFile("scoredataY.dat", ScoreFileBytes(Played));
    ScriptedKit kit;
    CuePlayer player;
    ScriptGameOfModeF(kit, player);
    BrokenSave broken("scoredataF.dat", step.Step);
    kit.RunWinMain();

    std::string where = step.Name;
    ASSERT_EQ(player.Done, player.Cues.size()) << where;
    ExpectEndsAfterOneBox(kit, where);
    // The box comes over the label of the new record, the last frame.
    ASSERT_FALSE(kit.Frames.empty());
    EXPECT_TRUE(ScriptedKit::Draws(kit.Frames.back(), "image/kousin.png", 240, 416)) << where;
    EXPECT_EQ(kit.Events[kit.Events.size() - 3], "Present") << where;
    // The 100 points entered the old table as its fifth entry: the table became the default one.
    EXPECT_EQ(folder.ReadFile("scoredataF.dat"), ScoreFileBytes(step.WroteTable ? Defaults : old))
        << where;
    EXPECT_EQ(folder.ReadFile("scoredataM.dat"), ScoreFileBytes(Played)) << where;
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}))
        << where << ": a new file was left behind";
  }
}

// A folder in place of the played mode's score file opens for reading on Linux, and read as a
// table of zeros; it counts as a file that cannot be opened, before the table is ever shown.
TEST(SaveFaults, AFolderInPlaceOfTheScoreFileEndsTheResultsWithTheBoxBeforeTheTable) {
  TempPlayFolder folder;
  ASSERT_EQ(mkdir("scoredataF.dat", 0755), 0);
  folder.WriteFile("scoredataM.dat", ScoreFileBytes(Played));
  folder.WriteFile("scoredataY.dat", ScoreFileBytes(Played));
  ScriptedKit kit;
  CuePlayer player;
  ScriptGameOfModeF(kit, player);
  kit.RunWinMain();

  ASSERT_EQ(player.Done, player.Cues.size());
  ExpectEndsAfterOneBox(kit, "folder");
  // The first row of the table would stand at (320, 192).
  for (const FrameRecord& frame : kit.Frames) {
    for (int digit = 0; digit <= 9; ++digit) {
      std::string cell = "image/number.png[" + std::to_string(digit) + "]";
      ASSERT_FALSE(ScriptedKit::Draws(frame, cell, 320, 192)) << "a table was shown";
    }
  }
  struct stat status = {};
  EXPECT_TRUE(stat("scoredataF.dat", &status) == 0 && S_ISDIR(status.st_mode));
  EXPECT_EQ(folder.Files(),
            (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}));
}

// The title's reset broken on the second file: the first stays reset, the others keep their tables.
TEST(SaveFaults, EachBrokenStepOfTheResetStopsAtThatFileAndShowsTheBoxOnce) {
  for (const SaveStep& step : SaveSteps) {
    if (!step.InReset) {
      continue;
    }
    TempPlayFolder folder;
    for (const char* name : ScoreFiles) {
      folder.WriteFile(name, ScoreFileBytes(Played));
    }
    ScriptedKit kit;
    CuePlayer player;
    player.Cues = {
        {TitleEntryFrame, KeyDown},
        {ShowsWithout("image/Tscore.png", 160, 416, "image/sk.png"), KeyZ},
        {[](const FrameRecord& f) { return ScriptedKit::Draws(f, "image/cursor.png", 256, 248); },
         KeyDown},
        {[](const FrameRecord& f) { return ScriptedKit::Draws(f, "image/cursor.png", 256, 280); },
         KeyZ},
    };
    player.Attach(kit);
    kit.MaxFrames = 100;
    BrokenSave broken("scoredataM.dat", step.Step);
    kit.RunWinMain();

    std::string where = step.Name;
    ASSERT_EQ(player.Done, player.Cues.size()) << where;
    ExpectEndsAfterOneBox(kit, where);
    EXPECT_EQ(kit.FirstFrameDrawing("image/sk_c.png"), -1) << where;
    EXPECT_EQ(folder.ReadFile("scoredataF.dat"), ScoreFileBytes(Defaults)) << where;
    EXPECT_EQ(folder.ReadFile("scoredataM.dat"),
              ScoreFileBytes(step.WroteTable ? Defaults : Played))
        << where;
    EXPECT_EQ(folder.ReadFile("scoredataY.dat"), ScoreFileBytes(Played)) << where;
    EXPECT_EQ(folder.Files().size(), 3u) << where << ": a new file was left behind";
  }
}

}  // namespace
