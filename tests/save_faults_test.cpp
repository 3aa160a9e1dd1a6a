// Saves broken at each step, through the whole program: the old file stays whole, the warning box
// shows once, the kit shuts down once and the program ends with 0 without another frame.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

const char* const ScoreFiles[3] = {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"};
const std::vector<int> Defaults = {500, 400, 300, 200, 100};
const std::vector<int> Played = {900, 800, 700, 600, 500};

enum SaveStep {
  StepOpenForWriting,
  StepNewFile,
  StepWrite,
  StepFlush,
  StepSync,
  StepClose,
  StepRename,
  SaveSteps
};

const char* const StepNames[SaveSteps] = {
    "open for writing", "new file", "write", "flush", "sync", "close", "rename"};

// Which save breaks, and where: only the save that replaces BrokenFile fails, at BrokenStep.
std::string SaveTarget;
std::string BrokenFile;
int BrokenStep = -1;

bool Breaks(int step) { return BrokenStep == step && SaveTarget == BrokenFile; }

// Every save opens its file for update first, which names the file the later steps work for.
std::FILE* OpenScoreFile(const char* path, const char* mode) {
  if (std::strcmp(mode, "r+b") == 0) {
    SaveTarget = path;
    if (Breaks(StepOpenForWriting)) {
      errno = EACCES;
      return nullptr;
    }
  }
  return std::fopen(path, mode);
}

int MakeTempFile(char* pathTemplate) {
  if (Breaks(StepNewFile)) {
    errno = ENOSPC;
    return -1;
  }
  return DefaultScoreFileCalls().MakeTemp(pathTemplate);
}

// A disk that fills up part of the way through.
std::size_t WriteBytes(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  if (Breaks(StepWrite)) {
    std::fwrite(data, 1, 7, file);
    errno = ENOSPC;
    return 0;
  }
  return std::fwrite(data, size, count, file);
}

int FlushFile(std::FILE* file) {
  if (Breaks(StepFlush)) {
    errno = EIO;
    return EOF;
  }
  return std::fflush(file);
}

int SyncFile(int descriptor) {
  if (Breaks(StepSync)) {
    errno = EIO;
    return -1;
  }
  return DefaultScoreFileCalls().Sync(descriptor);
}

// The stream is closed all the same; only its report fails.
int CloseFile(std::FILE* file) {
  int result = std::fclose(file);
  if (Breaks(StepClose)) {
    errno = EIO;
    return EOF;
  }
  return result;
}

int RenameFile(const char* from, const char* to) {
  if (Breaks(StepRename)) {
    errno = EXDEV;
    return -1;
  }
  return std::rename(from, to);
}

struct BrokenSave {
  BrokenSave(const char* file, int step) {
    SaveTarget.clear();
    BrokenFile = file;
    BrokenStep = step;
    ScoreFileIo = {OpenScoreFile, MakeTempFile, WriteBytes, FlushFile,
                   SyncFile,      CloseFile,    RenameFile};
  }
  ~BrokenSave() {
    ScoreFileIo = DefaultScoreFileCalls();
    BrokenStep = -1;
  }
};

bool DrawsImage(const FrameRecord& frame, const std::string& image) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image) {
      return true;
    }
  }
  return false;
}

std::function<bool(const FrameRecord&)> ShowsWithout(const std::string& image, int x, int y,
                                                     const std::string& absent) {
  return [=](const FrameRecord& frame) {
    return ScriptedKit::Draws(frame, image, x, y) && !DrawsImage(frame, absent);
  };
}

bool TitleEntryFrame(const FrameRecord& frame) {
  return ScriptedKit::Picture(frame) ==
         std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,288",
                                  "image/s_setu.png@200,224", "image/Tstart.png@160,416"};
}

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
// a row for 100 points, which enter the table, and its second piece ends the game.
TEST(SaveFaults, EachBrokenStepOfTheResultsSaveKeepsTheOldTableAndShowsTheBoxOnce) {
  const std::vector<int> old = {500, 400, 300, 200, 50};
  for (int step = 0; step < SaveSteps; ++step) {
    TempPlayFolder folder;
    folder.WriteFile("scoredataF.dat", ScoreFileBytes(old));
    folder.WriteFile("scoredataM.dat", ScoreFileBytes(Played));
    folder.WriteFile("scoredataY.dat", ScoreFileBytes(Played));
    ScriptedKit kit;
    for (int c = 2; c <= 9; ++c) {
      Board[10][c] = c == 9 ? CellEmpty : CellLanded;
      Board[11][c] = c >= 4 && c <= 6 ? CellEmpty : CellLanded;
    }
    kit.RandomQueue = {PieceBar, PieceBar};
    CuePlayer player;
    player.RaisePieces = true;
    player.Cues = {
        {TitleEntryFrame, KeyZ, true},
        {ShowsWithout("image/cursor.png", 224, 224, "image/title.png"), KeyDown},
        {ShowsWithout("image/cursor.png", 224, 288, "image/title.png"), KeyZ, true},
        {ShowsWithout("image/f_setu.png", 160, 320, "image/select2.png"), KeyZ},
    };
    player.Attach(kit);
    kit.MaxFrames = 3000;
    BrokenSave broken("scoredataF.dat", step);
    kit.RunWinMain();

    std::string where = StepNames[step];
    ASSERT_EQ(player.Done, player.Cues.size()) << where;
    ExpectEndsAfterOneBox(kit, where);
    // The box comes over the label of the new record, the last frame.
    ASSERT_FALSE(kit.Frames.empty());
    EXPECT_TRUE(ScriptedKit::Draws(kit.Frames.back(), "image/kousin.png", 240, 416)) << where;
    EXPECT_EQ(kit.Events[kit.Events.size() - 3], "Present") << where;
    EXPECT_EQ(folder.ReadFile("scoredataF.dat"), ScoreFileBytes(old)) << where;
    EXPECT_EQ(folder.ReadFile("scoredataM.dat"), ScoreFileBytes(Played)) << where;
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}))
        << where << ": a new file was left behind";
  }
}

// The title's reset broken on the second file: the first stays reset, the others keep their tables.
TEST(SaveFaults, EachBrokenStepOfTheResetStopsAtThatFileAndShowsTheBoxOnce) {
  for (int step = 0; step < SaveSteps; ++step) {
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
    BrokenSave broken("scoredataM.dat", step);
    kit.RunWinMain();

    std::string where = StepNames[step];
    ASSERT_EQ(player.Done, player.Cues.size()) << where;
    ExpectEndsAfterOneBox(kit, where);
    EXPECT_EQ(kit.FirstFrameDrawing("image/sk_c.png"), -1) << where;
    EXPECT_EQ(folder.ReadFile("scoredataF.dat"), ScoreFileBytes(Defaults)) << where;
    EXPECT_EQ(folder.ReadFile("scoredataM.dat"), ScoreFileBytes(Played)) << where;
    EXPECT_EQ(folder.ReadFile("scoredataY.dat"), ScoreFileBytes(Played)) << where;
    EXPECT_EQ(folder.Files().size(), 3u) << where << ": a new file was left behind";
  }
}

}  // namespace
