// Fuzz target: any bytes as a score file, read, entered into, shown as digits, saved and read back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/game.h"

namespace {

enum { TableBytes = 4 * ScoreTableSize, ScoreOffset = TableBytes };

// Little-endian two's complement from up to four bytes, the missing ones taken as zero.
int LittleEndianAt(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::uint32_t byte = offset + k < size ? data[offset + k] : 0;
    value |= byte << (8 * k);
  }
  std::int32_t signedValue;
  std::memcpy(&signedValue, &value, sizeof signedValue);
  return signedValue;
}

std::string TheFolder;
int StartFolder = -1;

// Back to the folder the run started in, so that libFuzzer's own files go where it was told.
void LeaveTheFolder() {
  if (fchdir(StartFolder) != 0) {
    std::abort();
  }
}

void Check(bool holds, const char* what) {
  if (!holds) {
    LeaveTheFolder();
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void WriteWholeFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  Check(file != nullptr, "the score file can be made");
  Check(size == 0 || std::fwrite(data, 1, size, file) == size, "the score file can be written");
  std::fclose(file);
}

std::string ReadWholeFile(const char* name) {
  std::string bytes;
  std::FILE* file = std::fopen(name, "rb");
  Check(file != nullptr, "the saved score file is there");
  char chunk[64];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

// The rank rule: not entered when entry 5 is greater; otherwise the score sits just below the
// first entry, counting upward from entry 4, that is greater than it, and the rest move down.
void CheckEntered(const ScoreTable& before, const ScoreTable& after, int score, int rank) {
  Check(rank >= 0 && rank <= ScoreTableSize, "rank in 0..5");
  if (rank == 0) {
    Check(before.Entries[ScoreTableSize - 1] > score, "refused only below entry 5");
    Check(std::memcmp(&before, &after, sizeof before) == 0, "a refused score changes nothing");
    return;
  }
  const int at = rank - 1;
  Check(after.Entries[at] == score, "the score is at its rank");
  Check(at == 0 || before.Entries[at - 1] > score, "the entry above is greater");
  for (int k = 0; k < at; ++k) {
    Check(after.Entries[k] == before.Entries[k], "entries above the rank stay");
  }
  for (int k = at; k < ScoreTableSize - 1; ++k) {
    Check(before.Entries[k] <= score, "entries passed over are not greater");
    Check(after.Entries[k + 1] == before.Entries[k], "entries below move down one");
  }
}

void CheckDigits(int entry) {
  const ScoreDigitPair digits = ScoreDigits(entry);
  Check(digits.Thousands >= 0 && digits.Thousands <= 9, "thousands digit in 0..9");
  Check(digits.Hundreds >= 0 && digits.Hundreds <= 9, "hundreds digit in 0..9");
  if (entry >= 0 && entry <= 9999) {
    Check(digits.Thousands == entry / 1000 && digits.Hundreds == entry / 100 % 10,
          "digits of a shown score");
  }
}

void RemoveFolder() { std::filesystem::remove_all(TheFolder); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kumorin-fuzz-scores.XXXXXX");
  StartFolder = open(".", O_RDONLY | O_DIRECTORY);
  if (StartFolder < 0 || mkdtemp(pattern.data()) == nullptr) {
    std::abort();
  }
  TheFolder = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

// The input is the file: its first 20 bytes the table, the next 4 the score that is entered.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const name = "scoredataF.dat";
  // The game opens its score files in the working folder.
  if (chdir(TheFolder.c_str()) != 0) {
    std::abort();
  }
  WriteWholeFile(name, data, size);

  GameState game = {};
  for (int& entry : game.Table.Entries) {
    entry = 0x5A5A5A5A;
  }
  Check(ReadScoreTable(game, ModeF), "an existing file is read");
  for (int k = 0; k < ScoreTableSize; ++k) {
    Check(
        game.Table.Entries[k] == LittleEndianAt(data, size < TableBytes ? size : TableBytes, 4 * k),
        "entries are the file's bytes, zero where the file is short");
  }

  const ScoreTable before = game.Table;
  const int score = LittleEndianAt(data, size, ScoreOffset);
  const int rank = EnterScore(game.Table, score);
  CheckEntered(before, game.Table, score, rank);
  for (int entry : game.Table.Entries) {
    CheckDigits(entry);
  }
  CheckDigits(score);

  // Whatever was read, the saved file is the whole table and reads back the same.
  const ScoreTable saved = game.Table;
  Check(WriteScoreTable(game, ModeF), "the table is saved");
  Check(ReadWholeFile(name).size() == TableBytes, "a saved file is 20 bytes");
  game.Table = DefaultScoreTable();
  Check(ReadScoreTable(game, ModeF), "the saved file is read");
  Check(std::memcmp(&saved, &game.Table, sizeof saved) == 0, "the saved table reads back the same");
  LeaveTheFolder();
  return 0;
}
