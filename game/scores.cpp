// Score files: each mode's 20-byte table, its safe save, the insertion rule, the warning box.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/game.h"

namespace {

enum { EntryBytes = 4, ScoreFileSize = ScoreTableSize * EntryBytes };

const char* const ScoreFileCaption = "ファイルオープンエラー";
const char* const ScoreFileText = "スコアデータのオープンに失敗しました。\nゲームを終了します。";

std::FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }
int MakeTempFile(char* pathTemplate) { return mkstemp(pathTemplate); }
std::size_t WriteFile(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  return std::fwrite(data, size, count, file);
}
int FlushFile(std::FILE* file) { return std::fflush(file); }
int SyncFile(int descriptor) { return fsync(descriptor); }
int CloseFile(std::FILE* file) { return std::fclose(file); }
int RenameFile(const char* from, const char* to) { return std::rename(from, to); }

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

// The score file must already exist and be writable: the game never creates one. Gives its
// permission bits for the new file that replaces it.
bool OpenableForUpdate(const char* name, mode_t& permissions) {
  std::FILE* file = ScoreFileIo.Open(name, "r+b");
  if (file == nullptr) {
    return false;
  }
  struct stat status = {};
  bool known = fstat(fileno(file), &status) == 0;
  permissions = status.st_mode & 07777;
  // Nothing was written through this stream, so how its close went does not matter.
  ScoreFileIo.Close(file);
  return known;
}

// Writes, flushes, syncs and closes the new file; the stream is closed whatever happens.
bool WriteWholeFile(std::FILE* file, const unsigned char* bytes) {
  bool written = ScoreFileIo.Write(bytes, 1, ScoreFileSize, file) == ScoreFileSize &&
                 ScoreFileIo.Flush(file) == 0 && ScoreFileIo.Sync(fileno(file)) == 0;
  bool closed = ScoreFileIo.Close(file) == 0;
  return written && closed;
}

// The 20 bytes go to a new file beside the old one, which is replaced only once the new file is
// whole on disk: a full disk or any other failure leaves the old table as it was.
bool ReplaceFile(const char* name, const unsigned char* bytes, mode_t permissions) {
  char tempName[64];
  std::snprintf(tempName, sizeof(tempName), "%s.XXXXXX", name);
  int descriptor = ScoreFileIo.MakeTemp(tempName);
  if (descriptor < 0) {
    return false;
  }
  if (fchmod(descriptor, permissions) != 0) {
    close(descriptor);
    unlink(tempName);
    return false;
  }
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    unlink(tempName);
    return false;
  }
  if (!WriteWholeFile(file, bytes) || ScoreFileIo.Rename(tempName, name) != 0) {
    unlink(tempName);
    return false;
  }
  return true;
}

}  // namespace

ScoreFileCalls DefaultScoreFileCalls() {
  return {OpenFile, MakeTempFile, WriteFile, FlushFile, SyncFile, CloseFile, RenameFile};
}

ScoreFileCalls ScoreFileIo = DefaultScoreFileCalls();

ScoreTable DefaultScoreTable() { return {{500, 400, 300, 200, 100}}; }

// A file shorter than 20 bytes leaves zeros in the entries it does not cover; bytes past the 20th
// are not looked at.
bool ReadScoreTable(GameState& game, int mode) {
  const char* name = ScoreFileName(mode);
  std::FILE* file = name != nullptr ? ScoreFileIo.Open(name, "rb") : nullptr;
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
  mode_t permissions = 0;
  if (name == nullptr || !OpenableForUpdate(name, permissions)) {
    return false;
  }
  unsigned char bytes[ScoreFileSize];
  for (int k = 0; k < ScoreTableSize; ++k) {
    EncodeEntry(game.Table.Entries[k], bytes + EntryBytes * k);
  }
  return ReplaceFile(name, bytes, permissions);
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
