// Score files: each mode's 20-byte table, rewritten in place, the insertion rule, the warning box.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "game/game.h"

namespace {

enum { EntryBytes = 4, ScoreFileSize = ScoreTableSize * EntryBytes };

const char* const ScoreFileCaption = "ファイルオープンエラー";
const char* const ScoreFileText = "スコアデータのオープンに失敗しました。\nゲームを終了します。";

std::FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }
std::size_t WriteFile(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fwrite(data, size, count, file);
}
int FlushFile(std::FILE* file) { return std::fflush(file); }
int CloseFile(std::FILE* file) { return std::fclose(file); }
bool CutFile(const char* path, std::uintmax_t size) {
  std::error_code error;
  std::filesystem::resize_file(path, size, error);
  return !error;
}

const char* ScoreFileName(int mode) {
  switch (mode) {
    case ModeF:
      return "scoredataF.dat";
    case ModeM:
      return "scoredataM.dat";
    case ModeY:
      return "scoredataY.dat";
    default:
      return nullptr;
  }
}

// Two's complement from four little-endian bytes, the same on any machine.
int DecodeEntry(const unsigned char* bytes) {
  std::uint32_t value = 0;
  for (int k = EntryBytes - 1; k >= 0; --k) {
    value = (value << 8) | bytes[k];
  }
  if (value <= static_cast<std::uint32_t>(INT_MAX)) {
    return static_cast<int>(value);
  }
  return -static_cast<int>(~value) - 1;
}

void EncodeEntry(int entry, unsigned char* bytes) {
  std::uint32_t value = static_cast<std::uint32_t>(entry);
  for (int k = 0; k < EntryBytes; ++k) {
    bytes[k] = static_cast<unsigned char>((value >> (8 * k)) & 0xFFu);
  }
}

// A directory or a FIFO would open for reading, and a FIFO would block in its open for good: the
// game opens only a regular file, which a link may lead to. Any error in looking counts as not one.
bool IsScoreFile(const char* name) {
  std::error_code error;
  return name != nullptr && std::filesystem::is_regular_file(name, error);
}

// The 20 bytes go over the start of the existing file, never into a new one: its links, owner,
// group and mode stay, and nothing is created. They land in blocks the file already owns, so a full
// disk cannot empty it, and one write from offset 0 is not torn by a kill. The stream is closed
// whatever happens.
bool OverwriteFile(const char* name, const unsigned char* bytes) {
  std::FILE* file = ScoreFileIo.Open(name, "r+b");
  if (file == nullptr) {
    return false;
  }
  bool written = ScoreFileIo.Write(bytes, 1, ScoreFileSize, file) == ScoreFileSize &&
                 ScoreFileIo.Flush(file) == 0;
  bool closed = ScoreFileIo.Close(file) == 0;
  return written && closed;
}

// The table is already whole in the first 20 bytes, so a cut that fails only leaves the bytes
// after it, which no read looks at: it does not fail the save.
void CutToTable(const char* name) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(name, error);
  if (!error && size > ScoreFileSize) {
    ScoreFileIo.Cut(name, ScoreFileSize);
  }
}

}  // namespace

ScoreFileCalls DefaultScoreFileCalls() {
  return {OpenFile, WriteFile, FlushFile, CloseFile, CutFile};
}

ScoreFileCalls ScoreFileIo = DefaultScoreFileCalls();

ScoreTable DefaultScoreTable() { return {{500, 400, 300, 200, 100}}; }

// A file shorter than 20 bytes leaves zeros in the entries it does not cover; bytes past the 20th
// are not looked at.
bool ReadScoreTable(GameState& game, int mode) {
  const char* name = ScoreFileName(mode);
  std::FILE* file = IsScoreFile(name) ? ScoreFileIo.Open(name, "rb") : nullptr;
  if (file == nullptr) {
    return false;
  }
  unsigned char bytes[ScoreFileSize] = {};
  std::fread(bytes, 1, ScoreFileSize, file);
  ScoreFileIo.Close(file);
  for (int k = 0; k < ScoreTableSize; ++k) {
    game.Table.Entries[k] = DecodeEntry(bytes + EntryBytes * k);
  }
  return true;
}

bool WriteScoreTable(GameState& game, int mode) {
  const char* name = ScoreFileName(mode);
  if (!IsScoreFile(name)) {
    return false;
  }
  unsigned char bytes[ScoreFileSize];
  for (int k = 0; k < ScoreTableSize; ++k) {
    EncodeEntry(game.Table.Entries[k], bytes + EntryBytes * k);
  }
  if (!OverwriteFile(name, bytes)) {
    return false;
  }
  CutToTable(name);
  return true;
}

// Each file is read first only to prove that it is there; the next file is looked at only once
// the one before has been rewritten.
bool ResetScoreFiles(GameState& game) {
  const int modes[] = {ModeF, ModeM, ModeY};
  for (int mode : modes) {
    if (!ReadScoreTable(game, mode)) {
      return false;
    }
    game.Table = DefaultScoreTable();
    if (!WriteScoreTable(game, mode)) {
      return false;
    }
  }
  return true;
}

// Ties go to the new score, and the walk runs upward from entry 4 even in an unsorted table: the
// score lands just below the first entry, counting upward, that is greater than it.
int EnterScore(ScoreTable& table, int score) {
  int* entries = table.Entries;
  if (entries[ScoreTableSize - 1] > score) {
    return 0;
  }
  for (int k = ScoreTableSize - 2; k >= 0; --k) {
    if (entries[k] > score) {
      entries[k + 1] = score;
      return k + 2;
    }
    entries[k + 1] = entries[k];
  }
  entries[0] = score;
  return 1;
}

void ShowScoreFileError() {
  MessageBoxA(nullptr, ScoreFileText, ScoreFileCaption, MessageBoxOk | MessageBoxIconWarning);
}

void EndAfterScoreFileError(GameState& game) {
  ShowScoreFileError();
  ShutDownKit();
  game.KitShutDown = 1;
}
