// Score files: the insertion rule, the 20-byte format, short and long files, reset, failed saves.
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

std::vector<int> Entries(const ScoreTable& table) {
  return std::vector<int>(table.Entries, table.Entries + ScoreTableSize);
}

ScoreTable TableOf(const std::vector<int>& entries) {
  ScoreTable table{};
  for (int k = 0; k < ScoreTableSize; ++k) {
    table.Entries[k] = entries[static_cast<size_t>(k)];
  }
  return table;
}

std::vector<unsigned char> FirstBytes(std::vector<unsigned char> bytes, size_t count) {
  bytes.resize(count);
  return bytes;
}

GameState FreshGame() {
  GameState game;
  SetStartValues(game);
  return game;
}

// Puts the C library back behind the score files when a test that broke a step ends.
struct ScoreFileCallsGuard {
  ScoreFileCalls Saved = ScoreFileIo;
  ~ScoreFileCallsGuard() { ScoreFileIo = Saved; }
};

struct EnterCase {
  std::vector<int> Table;
  int Score;
  int Rank;
  std::vector<int> After;
};

TEST(EnterScore, PlacesTheScoreAboveEqualEntriesAndWalksUnsortedTablesLiterally) {
  const std::vector<int> defaults = {500, 400, 300, 200, 100};
  const std::vector<EnterCase> cases = {
      {defaults, 300, 3, {500, 400, 300, 300, 200}},
      {defaults, 100, 5, {500, 400, 300, 200, 100}},
      {defaults, 0, 0, {500, 400, 300, 200, 100}},
      {defaults, 99, 0, {500, 400, 300, 200, 100}},
      {defaults, 600, 1, {600, 500, 400, 300, 200}},
      {defaults, 500, 1, {500, 500, 400, 300, 200}},
      {defaults, 150, 5, {500, 400, 300, 200, 150}},
      {{0, 0, 0, 0, 0}, 0, 1, {0, 0, 0, 0, 0}},
      {{100, 500, 300, 200, 100}, 400, 3, {100, 500, 400, 300, 200}},
      {{500, 400, 300, 200, -100}, 0, 5, {500, 400, 300, 200, 0}},
      {{INT_MAX, 0, 0, 0, INT_MIN}, -5, 5, {INT_MAX, 0, 0, 0, -5}},
  };
  for (const EnterCase& c : cases) {
    ScoreTable table = TableOf(c.Table);
    EXPECT_EQ(EnterScore(table, c.Score), c.Rank) << "score " << c.Score;
    EXPECT_EQ(Entries(table), c.After) << "score " << c.Score;
  }
}

TEST(ScoreFiles, ReadTakesLittleEndianTwosComplementEntriesAsTheyAre) {
  TempPlayFolder folder;
  folder.WriteFile("scoredataM.dat", {0xF4, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03,
                                      0x02, 0x01, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F});
  GameState game = FreshGame();
  ASSERT_TRUE(ReadScoreTable(game, ModeM));
  EXPECT_EQ(Entries(game.Table), (std::vector<int>{500, -1, 0x01020304, INT_MIN, INT_MAX}));
}

TEST(ScoreFiles, WriteStoresExactlyTwentyBytesAndReadsThemBack) {
  TempPlayFolder folder;
  const std::vector<int> table = {9900, 1200, 0, -300, INT_MIN};
  for (int mode : {ModeF, ModeM, ModeY}) {
    std::string name = std::string("scoredata") + "FMY"[mode - 1] + ".dat";
    folder.WriteFile(name, ScoreFileBytes({1, 2, 3, 4, 5}));
    GameState game = FreshGame();
    game.Table = TableOf(table);
    ASSERT_TRUE(WriteScoreTable(game, mode)) << name;
    EXPECT_EQ(folder.ReadFile(name), ScoreFileBytes(table)) << name;
    game.Table = TableOf({7, 7, 7, 7, 7});
    ASSERT_TRUE(ReadScoreTable(game, mode)) << name;
    EXPECT_EQ(Entries(game.Table), table) << name;
  }
  // Each file was rewritten where it is: nothing else appeared in the folder.
  EXPECT_EQ(folder.Files(),
            (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}));
}

TEST(ScoreFiles, LongFileReadsItsFirstTwentyBytesAndIsSavedBackAtTwenty) {
  TempPlayFolder folder;
  std::vector<unsigned char> bytes = ScoreFileBytes({800, 700, 600, 500, 400});
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  folder.WriteFile("scoredataY.dat", bytes);
  GameState game = FreshGame();
  ASSERT_TRUE(ReadScoreTable(game, ModeY));
  EXPECT_EQ(Entries(game.Table), (std::vector<int>{800, 700, 600, 500, 400}));
  ASSERT_TRUE(WriteScoreTable(game, ModeY));
  EXPECT_EQ(folder.ReadFile("scoredataY.dat"), ScoreFileBytes({800, 700, 600, 500, 400}));
}

TEST(ScoreFiles, ShortFileLeavesZerosWhereverItHoldsNoBytes) {
  TempPlayFolder folder;
  struct ShortCase {
    std::vector<unsigned char> Bytes;
    std::vector<int> Entries;
  };
  const std::vector<ShortCase> cases = {
      {{}, {0, 0, 0, 0, 0}},
      {{0x2C, 0x01, 0x00, 0x00, 0x90, 0x01}, {300, 400, 0, 0, 0}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {-1, 0xFFFFFF, 0, 0, 0}},
      {FirstBytes(ScoreFileBytes({5, 4, 3, 2, 1}), 19), {5, 4, 3, 2, 1}},
  };
  for (const ShortCase& c : cases) {
    folder.WriteFile("scoredataF.dat", c.Bytes);
    GameState game = FreshGame();
    game.Table = TableOf({-9, -9, -9, -9, -9});  // what an earlier read of this run left
    ASSERT_TRUE(ReadScoreTable(game, ModeF)) << c.Bytes.size() << " bytes";
    EXPECT_EQ(Entries(game.Table), c.Entries) << c.Bytes.size() << " bytes";
  }
}

TEST(ScoreFiles, MissingFileFailsBothWaysWithoutTouchingTheTableOrCreatingTheFile) {
  TempPlayFolder folder;
  GameState game = FreshGame();
  game.Table = TableOf({1, 2, 3, 4, 5});
  EXPECT_FALSE(ReadScoreTable(game, ModeF));
  EXPECT_FALSE(WriteScoreTable(game, ModeF));
  EXPECT_EQ(Entries(game.Table), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(folder.Files().empty());
}

TEST(ScoreFiles, SaveKeepsTheOldFilesPermissionBits) {
  TempPlayFolder folder;
  folder.WriteFile("scoredataF.dat", ScoreFileBytes({1, 2, 3, 4, 5}));
  ASSERT_EQ(chmod("scoredataF.dat", 0640), 0);
  GameState game = FreshGame();
  game.Table = DefaultScoreTable();
  ASSERT_TRUE(WriteScoreTable(game, ModeF));
  struct stat status = {};
  ASSERT_EQ(stat("scoredataF.dat", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

struct BrokenStep {
  const char* Name;
  void (*Break)(ScoreFileCalls& calls);
  bool KeepsOldTable;  // false where the bytes went out before the failure was reported
};

// Each step of a save made to fail in turn, the way a read-only file, a full disk or a network
// filesystem makes it fail. A refused write leaves nothing in the stream, and a refused flush
// leaves nothing for the close to send, as when the disk takes none of the bytes.
const std::vector<BrokenStep>& BrokenSteps() {
  static const std::vector<BrokenStep> steps = {
      {"open for update (read-only file)",
       [](ScoreFileCalls& calls) {
         calls.Open = [](const char* path, const char* mode) -> std::FILE* {
           if (std::strcmp(mode, "r+b") == 0) {
             errno = EACCES;
             return nullptr;
           }
           return std::fopen(path, mode);
         };
       },
       true},
      {"write",
       [](ScoreFileCalls& calls) {
         calls.Write = [](const void*, std::size_t, std::size_t, std::FILE*) {
           errno = ENOSPC;
           return std::size_t{0};
         };
       },
       true},
      {"flush",
       [](ScoreFileCalls& calls) {
         calls.Flush = [](std::FILE* file) {
           __fpurge(file);
           errno = ENOSPC;
           return EOF;
         };
       },
       true},
      {"close (reported after the bytes went out)",
       [](ScoreFileCalls& calls) {
         calls.Close = [](std::FILE* file) {
           std::fclose(file);
           errno = EIO;
           return EOF;
         };
       },
       false},
  };
  return steps;
}

TEST(ScoreFiles, EveryFailedStepOfASaveFailsItWithOneWholeTableAndNoNewFile) {
  const std::vector<unsigned char> old = ScoreFileBytes({900, 800, 700, 600, 500});
  for (const BrokenStep& step : BrokenSteps()) {
    TempPlayFolder folder;
    folder.WriteFile("scoredataM.dat", old);
    ScoreFileCallsGuard guard;
    step.Break(ScoreFileIo);
    GameState game = FreshGame();
    game.Table = DefaultScoreTable();
    EXPECT_FALSE(WriteScoreTable(game, ModeM)) << step.Name;
    EXPECT_EQ(folder.ReadFile("scoredataM.dat"),
              step.KeepsOldTable ? old : ScoreFileBytes({500, 400, 300, 200, 100}))
        << step.Name;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"scoredataM.dat"}) << step.Name;
  }
}

// The table is whole in the first 20 bytes before the cut, so a cut that fails is no failed save.
TEST(ScoreFiles, FailedCutOfALongFileStillSavesTheTable) {
  TempPlayFolder folder;
  std::vector<unsigned char> bytes = ScoreFileBytes({800, 700, 600, 500, 400});
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  folder.WriteFile("scoredataF.dat", bytes);
  ScoreFileCallsGuard guard;
  ScoreFileIo.Cut = [](const char*, std::uintmax_t) { return false; };
  GameState game = FreshGame();
  game.Table = DefaultScoreTable();
  ASSERT_TRUE(WriteScoreTable(game, ModeF));
  std::vector<unsigned char> saved = ScoreFileBytes({500, 400, 300, 200, 100});
  saved.insert(saved.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  EXPECT_EQ(folder.ReadFile("scoredataF.dat"), saved);
  game.Table = TableOf({1, 1, 1, 1, 1});
  ASSERT_TRUE(ReadScoreTable(game, ModeF));
  EXPECT_EQ(Entries(game.Table), (std::vector<int>{500, 400, 300, 200, 100}));
}

TEST(ScoreFiles, ResetWritesTheDefaultBytesFileByFileAndStopsAtTheFirstMissingOne) {
  const std::vector<unsigned char> defaultBytes = {0xF4, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00,
                                                   0x00, 0x2C, 0x01, 0x00, 0x00, 0xC8, 0x00,
                                                   0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
  {
    TempPlayFolder folder;
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      folder.WriteFile(name, ScoreFileBytes({1, 2}));
    }
    GameState game = FreshGame();
    ASSERT_TRUE(ResetScoreFiles(game));
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      EXPECT_EQ(folder.ReadFile(name), defaultBytes) << name;
    }
    EXPECT_EQ(Entries(game.Table), (std::vector<int>{500, 400, 300, 200, 100}));
  }
  {
    TempPlayFolder folder;
    folder.WriteFile("scoredataF.dat", ScoreFileBytes({1, 2, 3, 4, 5}));
    folder.WriteFile("scoredataY.dat", ScoreFileBytes({6, 7, 8, 9, 10}));
    GameState game = FreshGame();
    EXPECT_FALSE(ResetScoreFiles(game));
    EXPECT_EQ(folder.ReadFile("scoredataF.dat"), defaultBytes);
    EXPECT_EQ(folder.ReadFile("scoredataY.dat"), ScoreFileBytes({6, 7, 8, 9, 10}));
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"scoredataF.dat", "scoredataY.dat"}));
  }
}

TEST(ScoreFiles, ErrorShowsTheWarningBoxThenShutsTheKitDown) {
  ScriptedKit kit;
  GameState game = FreshGame();
  EndAfterScoreFileError(game);
  ASSERT_EQ(kit.MessageBoxes.size(), 1u);
  EXPECT_EQ(kit.MessageBoxes[0].Caption, "ファイルオープンエラー");
  EXPECT_EQ(kit.MessageBoxes[0].Text,
            "スコアデータのオープンに失敗しました。\nゲームを終了します。");
  EXPECT_EQ(kit.MessageBoxes[0].Style, 0x30u);
  EXPECT_EQ(kit.Events, (std::vector<std::string>{"MessageBox", "ShutDownKit"}));
  EXPECT_EQ(game.KitShutDown, 1);
}

}  // namespace
