// Score files of every length from 0 to 40 bytes holding any values: the results screen shows only
// real digits, takes entries a short file lacks as 0, and saves the table back at 20 bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/scripted_kit.h"

namespace {

constexpr size_t LongestFile = 40;
// Past a whole table and a partial entry more, a file of one repeated entry reads the same.
constexpr size_t LongestExtremeFile = 24;

// The table a file holds: its first 20 bytes as five little-endian entries, 0 where it has none.
std::vector<int> EntriesOf(const std::vector<unsigned char>& bytes) {
  std::vector<int> entries;
  for (size_t k = 0; k < 5; ++k) {
    std::uint32_t value = 0;
    for (size_t b = 0; b < 4; ++b) {
      size_t at = 4 * k + b;
      value |= static_cast<std::uint32_t>(at < bytes.size() ? bytes[at] : 0) << (8 * b);
    }
    entries.push_back(static_cast<int>(value));
  }
  return entries;
}

std::vector<unsigned char> Repeated(int entry, size_t length) {
  std::vector<unsigned char> pattern = ScoreFileBytes({entry});
  std::vector<unsigned char> bytes;
  for (size_t k = 0; k < length; ++k) {
    bytes.push_back(pattern[k % 4]);
  }
  return bytes;
}

struct FileCase {
  std::string Name;
  std::vector<unsigned char> Bytes;
  int Score;
};

std::vector<FileCase> FileCases() {
  std::mt19937 random(2013);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<FileCase> cases;
  for (size_t length = 0; length <= LongestFile; ++length) {
    std::vector<unsigned char> noise;
    for (size_t k = 0; k < length; ++k) {
      noise.push_back(static_cast<unsigned char>(byte(random)));
    }
    std::string size = std::to_string(length) + " bytes";
    int score = length % 2 == 0 ? 1200 : 0;
    cases.push_back({size + " of noise", noise, score});
    if (length > LongestExtremeFile) {
      continue;
    }
    cases.push_back({size + " of INT_MIN", Repeated(INT_MIN, length), score});
    cases.push_back({size + " of INT_MAX", Repeated(INT_MAX, length), score});
    cases.push_back({size + " of -1", Repeated(-1, length), score});
  }
  return cases;
}

bool IsDigitCell(const std::string& image) {
  for (int d = 0; d <= 9; ++d) {
    if (image == "image/number.png[" + std::to_string(d) + "]") {
      return true;
    }
  }
  return false;
}

std::string Digit(int d) { return "image/number.png[" + std::to_string(d) + "]"; }

// The image drawn at (x, y) in a frame, or "" when nothing is.
std::string ImageAt(const FrameRecord& frame, int x, int y) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.X == x && draw.Y == y) {
      return draw.Image;
    }
  }
  return "";
}

int FirstOpaqueScoreBoardFrame(const ScriptedKit& kit) {
  for (int k = 0; k < kit.FrameCount(); ++k) {
    const FrameRecord& frame = kit.Frames[static_cast<size_t>(k)];
    if (!frame.Draws.empty() && frame.Draws[0].Image == "image/scoreboard.png" &&
        frame.Draws[0].Transparent == 0) {
      return k;
    }
  }
  return -1;
}

TEST(ScoreFileLengths, AnyBytesShowRealDigitsAndAreSavedBackAtTwentyBytes) {
  for (const FileCase& c : FileCases()) {
    TempPlayFolder folder;
    folder.WriteFile("scoredataY.dat", c.Bytes);
    ScriptedKit kit;
    GameState game;
    SetUpFinishedGame(game, ModeY, c.Score);
    game.Table = {{7700, 7700, 7700, 7700, 7700}};  // what an earlier game of the run left
    RunResults(game);

    ASSERT_FALSE(kit.Stuck) << c.Name;
    EXPECT_TRUE(kit.MessageBoxes.empty()) << c.Name;
    EXPECT_EQ(game.Screen, ScreenTitle) << c.Name;
    for (const FrameRecord& frame : kit.Frames) {
      for (const DrawCall& draw : frame.Draws) {
        ASSERT_NE(draw.Image, "(none)") << c.Name << ": a digit outside the ten cells";
      }
    }
    // The table as read, when the shutters start to open: entries in 0..9999 show their own
    // leading digits, any other entry still some digit cell.
    std::vector<int> read = EntriesOf(c.Bytes);
    int opening = FirstOpaqueScoreBoardFrame(kit);
    ASSERT_GE(opening, 0) << c.Name;
    const FrameRecord& table = kit.Frames[static_cast<size_t>(opening)];
    for (int row = 0; row < 5; ++row) {
      int y = 192 + 32 * row;
      int entry = read[static_cast<size_t>(row)];
      std::string where = c.Name + ", row " + std::to_string(row + 1);
      if (entry >= 0 && entry <= 9999) {
        EXPECT_EQ(ImageAt(table, 320, y), Digit(entry / 1000)) << where;
        EXPECT_EQ(ImageAt(table, 336, y), Digit(entry % 1000 / 100)) << where;
      } else {
        EXPECT_TRUE(IsDigitCell(ImageAt(table, 320, y))) << where;
        EXPECT_TRUE(IsDigitCell(ImageAt(table, 336, y))) << where;
      }
    }
    ScoreTable entered = {};
    for (int k = 0; k < 5; ++k) {
      entered.Entries[k] = read[static_cast<size_t>(k)];
    }
    EnterScore(entered, c.Score);
    EXPECT_EQ(folder.ReadFile("scoredataY.dat"),
              ScoreFileBytes(std::vector<int>(entered.Entries, entered.Entries + 5)))
        << c.Name;
  }
}

}  // namespace
