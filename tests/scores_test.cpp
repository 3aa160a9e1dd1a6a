// Score files: the insertion rule, the 20-byte format, short and long files, reset, failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/file_steps.h"
#include "tests/scripted_kit.h"

namespace {

// Copies all ScoreTableSize entries into a vector, so that EXPECT_EQ can compare and print a whole
// table in one go.
std::vector<int> Entries(const ScoreTable& table) {
  return std::vector<int>(table.Entries, table.Entries + ScoreTableSize);
}

// Starts from a zeroed table and fills the first ScoreTableSize values; the index is not checked,
// so callers must pass at least that many.
ScoreTable TableOf(const std::vector<int>& entries) {
  ScoreTable table{};
  for (int k = 0; k < ScoreTableSize; ++k) {
    table.Entries[k] = entries[static_cast<size_t>(k)];
  }
  return table;
}

// Cuts a copy down to count bytes; here it makes a file one byte short of a full table.
std::vector<unsigned char> FirstBytes(std::vector<unsigned char> bytes, size_t count) {
  bytes.resize(count);
  return bytes;
}

// Gives every test the same starting values, so no test depends on state left by another.
GameState FreshGame() {
  GameState game;
  SetStartValues(game);
  return game;
}

// One row: the starting table, the score entered, the rank EnterScore should return (0 when the
// score is not placed), and the table afterwards.
struct EnterCase {
  std::vector<int> Table;
  int Score;
  int Rank;
  std::vector<int> After;
};

// The expected ranks fit a walk up from the last entry that stops at the first entry greater than
// the score. With the defaults and 300, it passes 100, 200 and the equal 300, stops at 400, and
// returns rank 3, pushing 100 out. With 99 it stops at once and returns 0. In the unsorted row,
// 400 stops at 500 and lands third, although the top entry 100 is smaller.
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
  // Each row builds its own table, so a failing row cannot spoil the next; the streamed score
  // names the row in the failure message.
  for (const EnterCase& c : cases) {
    ScoreTable table = TableOf(c.Table);
    EXPECT_EQ(EnterScore(table, c.Score), c.Rank) << "score " << c.Score;
    EXPECT_EQ(Entries(table), c.After) << "score " << c.Score;
  }
}

// Each group of four bytes is one entry, low byte first. An entry with its top bit set comes back
// negative, so four 0xFF bytes give -1 and not a large positive number.
TEST(ScoreFiles, ReadTakesLittleEndianTwosComplementEntriesAsTheyAre) {
  TempPlayFolder folder;
  folder.WriteFile("scoredataM.dat", {0xF4, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03,
                                      0x02, 0x01, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F});
  GameState game = FreshGame();
  // ASSERT stops the test here, so a failed read does not go on to compare a table it never
  // filled.
  ASSERT_TRUE(ReadScoreTable(game, ModeM));
  EXPECT_EQ(Entries(game.Table), (std::vector<int>{500, -1, 0x01020304, INT_MIN, INT_MAX}));
}

TEST(ScoreFiles, WriteStoresExactlyTwentyBytesAndReadsThemBack) {
  TempPlayFolder folder;
  const std::vector<int> table = {9900, 1200, 0, -300, INT_MIN};
  // All three modes are run in the same folder, so each write must touch only its own file.
  for (int mode : {ModeF, ModeM, ModeY}) {
    // This indexing assumes ModeF, ModeM and ModeY are 1, 2 and 3; any other value would read
    // outside the three letters.
    std::string name = std::string("scoredata") + "FMY"[mode - 1] + ".dat";
    // The file is seeded with another table first, because the write is expected to need an
    // existing file (see the missing-file test).
    folder.WriteFile(name, ScoreFileBytes({1, 2, 3, 4, 5}));
    GameState game = FreshGame();
    game.Table = TableOf(table);
    ASSERT_TRUE(WriteScoreTable(game, mode)) << name;
    EXPECT_EQ(folder.ReadFile(name), ScoreFileBytes(table)) << name;
    // The table is overwritten with sevens, so the read must fill every entry for the comparison
    // to pass.
    game.Table = TableOf({7, 7, 7, 7, 7});
    ASSERT_TRUE(ReadScoreTable(game, mode)) << name;
    EXPECT_EQ(Entries(game.Table), table) << name;
  }
  // Each file was rewritten where it is: nothing else appeared in the folder.
  EXPECT_EQ(folder.Files(),
            (std::vector<std::string>{"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}));
}

// A 25-byte file: the read uses only the first 20 bytes, and the save must leave exactly 20,
// dropping the five-byte tail.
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

// Each entry with no bytes behind it reads as zero. With seven 0xFF bytes, the first entry is -1,
// and the second gets three 0xFF low bytes and a zero high byte, so it is 0xFFFFFF. With 19 bytes,
// only the last entry's zero high byte is missing, so the table reads whole.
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
    // A short or even empty file still counts as a successful read.
    ASSERT_TRUE(ReadScoreTable(game, ModeF)) << c.Bytes.size() << " bytes";
    EXPECT_EQ(Entries(game.Table), c.Entries) << c.Bytes.size() << " bytes";
  }
}

// With no file, both the read and the write return false, the working table keeps its values and
// no file is created.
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
  // The name is relative because TempPlayFolder has made its folder the working directory.
  ASSERT_EQ(chmod("scoredataF.dat", 0640), 0);
  GameState game = FreshGame();
  game.Table = DefaultScoreTable();
  ASSERT_TRUE(WriteScoreTable(game, ModeF));
  struct stat status = {};
  ASSERT_EQ(stat("scoredataF.dat", &status), 0);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Each step of the file layer made to fail in turn, for the reset's write of the working table and
// for the results' save, which reads the file again and enters the score: a read-only file, a full
// disk, a filesystem without locks, a network filesystem, a name changed under the game. The file
// is 25 bytes long, so that the cut has something to do.
TEST(ScoreFiles, EachFailedStepOfASaveRefusesItOrIsPassedOverLeavingOneWholeTable) {
  // The old table and a five-byte tail, making a 25-byte file, so any step that should shorten it
  // has work to do.
  const std::vector<int> oldTable = {900, 800, 700, 600, 500};
  const std::vector<unsigned char> tail = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
  std::vector<unsigned char> old = ScoreFileBytes(oldTable);
  old.insert(old.end(), tail.begin(), tail.end());
  struct Case {
    FileStep Step;
    const char* Write;  // the working table written
    const char* Save;   // the score entered into the file's table
  };
  // "refused": false, the file as it was; "refused, written": false, the new table in the file;
  // "saved": true, 20 bytes; "saved, uncut": true, the new table and the old tail.
  const std::vector<Case> cases = {
      {StepOpen, "refused", "refused"},
      {StepLock, "saved", "saved"},
      {StepRead, "saved", "refused"},
      {StepWrite, "refused", "refused"},
      {StepSize, "saved, uncut", "saved, uncut"},
      {StepCut, "saved, uncut", "saved, uncut"},
      {StepClose, "refused, written", "refused, written"},
      {StepLeadsTo, "refused, written", "refused, written"},
  };
  // Every step is tried for both the plain write and the save, each in a fresh folder and game.
  for (const Case& c : cases) {
    for (bool save : {false, true}) {
      std::string where = std::string(FileStepNames[c.Step]) + (save ? ", save" : ", write");
      TempPlayFolder folder;
      folder.WriteFile("scoredataM.dat", old);
      GameState game = FreshGame();
      game.Table = DefaultScoreTable();
      // For a save, 1200 enters the file's old table at the top and pushes 500 out. For a plain
      // write, the file should end up holding the default working table.
      const std::vector<int> written =
          save ? std::vector<int>{1200, 900, 800, 700, 600} : Entries(DefaultScoreTable());
      FileStepHook hook;
      // The hook returns false only for the step under test, and true for every other step.
      hook.Before = [&](FileStep step, const std::string&, int) { return step != c.Step; };
      // stderr is captured so that the lock warning can be checked below.
      testing::internal::CaptureStderr();
      bool saved = save ? SaveEnteredScore(game, ModeM, 1200) : WriteScoreTable(game, ModeM);
      std::string said = testing::internal::GetCapturedStderr();
      std::string outcome = save ? c.Save : c.Write;
      // rfind with position 0 is a prefix test, so both "saved" and "saved, uncut" count as
      // success.
      EXPECT_EQ(saved, outcome.rfind("saved", 0) == 0) << where;
      std::vector<unsigned char> expected = ScoreFileBytes(written);
      if (outcome == "refused") {
        expected = old;
      } else if (outcome == "saved, uncut") {
        expected.insert(expected.end(), tail.begin(), tail.end());
      }
      EXPECT_EQ(folder.ReadFile("scoredataM.dat"), expected) << where;
      // Only the score file remains, so no temporary or backup file is left behind on either path.
      EXPECT_EQ(folder.Files(), std::vector<std::string>{"scoredataM.dat"}) << where;
      // Only a save that went on without the lock says so.
      EXPECT_EQ(said.find("KUMORIN2013: could not lock scoredataM.dat") != std::string::npos,
                c.Step == StepLock)
          << where << ": " << said;
      // The working table is checked only on success; on a refused save its contents are not part
      // of the expectation.
      if (saved) {
        EXPECT_EQ(Entries(game.Table), written) << where;
      }
    }
  }
}

TEST(ScoreFiles, ResetWritesTheDefaultBytesFileByFileAndStopsAtTheFirstMissingOne) {
  const std::vector<unsigned char> defaultBytes = {0xF4, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00,
                                                   0x00, 0x2C, 0x01, 0x00, 0x00, 0xC8, 0x00,
                                                   0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
  {
    TempPlayFolder folder;
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      // Each file holds only two entries (8 bytes), so the reset must also bring the file up to
      // the full 20 bytes.
      folder.WriteFile(name, ScoreFileBytes({1, 2}));
    }
    GameState game = FreshGame();
    ASSERT_TRUE(ResetScoreFiles(game));
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      EXPECT_EQ(folder.ReadFile(name), defaultBytes) << name;
    }
    // Besides the files, the reset leaves the working table at the defaults.
    EXPECT_EQ(Entries(game.Table), (std::vector<int>{500, 400, 300, 200, 100}));
  }
  {
    // M is missing: F is reset, the reset stops and fails at M, Y keeps its old bytes, and M is
    // not created.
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
  // The caption, text and style are compared exactly as given, and the events show the box comes
  // before the kit is shut down.
  EndAfterScoreFileError(game);
  ASSERT_EQ(kit.MessageBoxes.size(), 1u);
  EXPECT_EQ(kit.MessageBoxes[0].Caption, "ファイルオープンエラー");
  EXPECT_EQ(kit.MessageBoxes[0].Text,
            "スコアデータのオープンに失敗しました。\nゲームを終了します。");
  EXPECT_EQ(kit.MessageBoxes[0].Style, 0x30u);
  EXPECT_EQ(kit.Events, (std::vector<std::string>{"MessageBox", "ShutDownKit"}));
  // The game records the shutdown in its own field as well.
  EXPECT_EQ(game.KitShutDown, 1);
}

}  // namespace
