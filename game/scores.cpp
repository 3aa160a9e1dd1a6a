// Score files: each mode's 20-byte table, rewritten in place, the insertion rule, the warning box.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "game/game.h"
#include "platform/files.h"

namespace {

enum { EntryBytes = 4, ScoreFileSize = ScoreTableSize * EntryBytes };

// A save holds its file's lock for microseconds; a copy that holds it longer is stuck, and waiting
// on it for good would freeze the results.
constexpr int LockWaitMs = 1000;

const char* const ScoreFileCaption = "ファイルオープンエラー";
const char* const ScoreFileText = "スコアデータのオープンに失敗しました。\nゲームを終了します。";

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

// A file shorter than 20 bytes leaves zeros in the entries it does not cover; bytes past the 20th
// are not looked at. False when the read itself failed.
bool ReadTable(int file, ScoreTable& table) {
  unsigned char bytes[ScoreFileSize] = {};
  bool read = Files.Read(file, bytes, ScoreFileSize, 0) >= 0;
  for (int k = 0; k < ScoreTableSize; ++k) {
    table.Entries[k] = DecodeEntry(bytes + EntryBytes * k);
  }
  return read;
}

// A score file open for update under its lock.
struct LockedFile {
  const char* Name;
  int Number;
  FileInfo Info;
};

// Links that another user planted are not followed: a score file is written, and cut, wherever
// its name leads. Another copy's save is waited for, so that neither writes over a table the other
// has just read; one that keeps the lock is waited for only so long.
bool OpenLocked(const char* name, LockedFile& file) {
  file.Name = name;
  file.Number = Files.Open(name, FileReadWrite, FileLinksTrusted, &file.Info);
  if (file.Number < 0) {
    return false;
  }
  if (Files.Lock(file.Number, LockWaitMs) != 0) {
    std::fprintf(stderr,
                 "KUMORIN2013: could not lock %s within a second (another copy holds it, or the "
                 "filesystem has no locks); saving it without the lock\n",
                 name);
  }
  return true;
}

// The 20 bytes go over the start of the existing file, never into a new one: its links, owner,
// group and mode stay, and nothing is created. They land in blocks the file already owns, so a full
// disk cannot empty it, and one write from offset 0 is not torn by a kill. A longer file is then
// cut to 20; should the cut fail, the table is whole all the same and nothing reads past it. The
// save counts only when, once the file is closed, its name still leads to the file written.
bool WriteAndClose(LockedFile& file, const ScoreTable& table) {
  unsigned char bytes[ScoreFileSize];
  for (int k = 0; k < ScoreTableSize; ++k) {
    EncodeEntry(table.Entries[k], bytes + EntryBytes * k);
  }
  bool written = Files.Write(file.Number, bytes, ScoreFileSize, 0) == 0;
  if (written && Files.Size(file.Number) > ScoreFileSize) {
    Files.Cut(file.Number, ScoreFileSize);
  }
  bool closed = Files.Close(file.Number) == 0;
  return written && closed && Files.LeadsTo(file.Name, FileLinksTrusted, &file.Info) == 1;
}

}  // namespace

ScoreTable DefaultScoreTable() { return {{500, 400, 300, 200, 100}}; }

// The read's own result is not looked at: a file that opens is a table, zeros where it is short.
bool ReadScoreTable(GameState& game, int mode) {
  int file = Files.Open(ScoreFileName(mode), FileReadOnly, FileLinksTrusted, nullptr);
  if (file < 0) {
    return false;
  }
  ReadTable(file, game.Table);
  Files.Close(file);
  return true;
}

bool WriteScoreTable(GameState& game, int mode) {
  LockedFile file;
  return OpenLocked(ScoreFileName(mode), file) && WriteAndClose(file, game.Table);
}

// The table is read again under the lock and the score entered into what the file holds now, so
// that a record another player saved while these results were showing stays. When nobody did, the
// file holds the table the results read, and the bytes are those of the table they show.
bool SaveEnteredScore(GameState& game, int mode, int score) {
  LockedFile file;
  if (!OpenLocked(ScoreFileName(mode), file)) {
    return false;
  }
  ScoreTable table;
  if (!ReadTable(file.Number, table)) {
    Files.Close(file.Number);
    return false;
  }
  EnterScore(table, score);
  if (!WriteAndClose(file, table)) {
    return false;
  }
  game.Table = table;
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
