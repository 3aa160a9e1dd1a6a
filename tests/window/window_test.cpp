// The real game in a real window under Xvfb: pixels, pacing, pausing, sound, a cycle, a held key.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/kit_internal.h"
#include "tests/window/block_player.h"
#include "tests/window/picture_composer.h"
#include "tests/window/window_harness.h"

namespace {

constexpr int ScreenshotTolerance = 2;

ExpectedPicture TitlePicture(int scale) {
  ExpectedPicture picture;
  const DrawSettings settings{scale, scale, scale, 255};
  Compose(&picture, Asset("title.png"), 0, 0, true, settings);
  Compose(&picture, Asset("cursor.png"), 192, 288, true, settings);
  Compose(&picture, Asset("s_setu.png"), 200, 224, true, settings);
  Compose(&picture, Asset("Tstart.png"), 160, 416, true, settings);
  return picture;
}

void ExpectPicture(const ExpectedPicture& expected, const Screenshot& shot,
                   const std::string& what) {
  const PictureDifference difference = Compare(expected, shot, ScreenshotTolerance);
  EXPECT_EQ(difference.PixelsOff, 0)
      << what << ": " << difference.PixelsOff << " pixels off, first at (" << difference.FirstX
      << ", " << difference.FirstY << "), worst channel " << difference.WorstChannel;
  if (difference.PixelsOff != 0) {
    SaveScreenshot(shot, ::testing::TempDir() + "kumorin-" + what + ".png");
  }
}

// The most presents that fall within any one second.
int MostFramesInOneSecond(const std::vector<FrameRecord>& frames) {
  int most = 0;
  std::size_t first = 0;
  for (std::size_t last = 0; last < frames.size(); ++last) {
    while (frames[last].Time - frames[first].Time >= 1000.0) {
      ++first;
    }
    most = std::max(most, static_cast<int>(last - first + 1));
  }
  return most;
}

int FirstFrameAfter(const std::vector<FrameRecord>& frames, double time) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Time > time) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The title's idle time keeps counting across a pause: 2.5 s shown, 8.5 s unfocused, and the
// fade into the demo must begin at once on the return. The demo is then left with Z, after which
// the title is drawn at colour scale 248.
TEST(RealWindow, TitlePixelsPacingPauseAndColourScaleAfterDemo) {
  PlayFolder folder;
  Screenshot firstShot;
  Screenshot afterDemoShot;
  bool firstTaken = false;
  bool afterDemoTaken = false;
  double pauseStart = 0;
  double pauseEnd = 0;
  RequestShotAfterFrame(1);
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        firstTaken = TakeRequestedShot(&firstShot, nullptr, 15000);
        const unsigned long window = FindGameWindow(2000);
        if (!firstTaken || window == 0) {
          RequestClose();
          return;
        }
        SleepMs(2500);
        {
          FocusThief thief;
          pauseStart = NowMs();
          SleepMs(8500);
          FocusWindow(window);
          pauseEnd = NowMs();
        }
        SleepMs(3000);  // the fade out of the title and the demo's fade in
        PressKey("z", 120);
        SleepMs(2500);  // the demo's fade out and the title's fade in to 248
        RequestShotAfterFrame(FramesSoFar() + 1);
        afterDemoTaken = TakeRequestedShot(&afterDemoShot, nullptr, 3000);
        RequestClose();
      },
      45000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(firstTaken);
  ExpectPicture(TitlePicture(255), firstShot, "title-first-picture");
  ASSERT_TRUE(afterDemoTaken);
  ExpectPicture(TitlePicture(248), afterDemoShot, "title-after-demo");

  const FrameLog log = ReadFrameLog();
  EXPECT_LE(MostFramesInOneSecond(log.Frames), 62);
  const int resumed = FirstFrameAfter(log.Frames, pauseEnd);
  const int paused = FirstFrameAfter(log.Frames, pauseStart + 200);
  ASSERT_GT(resumed, 0);
  EXPECT_EQ(paused, resumed) << "frames were presented while the window had no focus";
  EXPECT_LT(log.Frames[resumed].Time - pauseEnd, 500) << "the game did not go on after the pause";
  // The title frames before the pause are all alike; the fade shows as a darker frame.
  const long long titleRed = log.Frames[resumed - 1].RedSum;
  int firstDarker = -1;
  for (int i = resumed; i < static_cast<int>(log.Frames.size()) && firstDarker < 0; ++i) {
    if (log.Frames[i].RedSum < titleRed) {
      firstDarker = i;
    }
  }
  ASSERT_GE(firstDarker, 0);
  EXPECT_LE(firstDarker - resumed, 2) << "the paused time did not count for the idle timer";
  for (int i = 0; i < resumed; ++i) {
    ASSERT_EQ(log.Frames[i].RedSum, titleRed) << "the title changed before its idle time was up";
  }
}

// A minimised window shows nothing and the game waits; shown again, it goes on where it was.
TEST(RealWindow, NothingAdvancesWhileTheWindowIsMinimised) {
  PlayFolder folder;
  double hideStart = 0;
  double hideEnd = 0;
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        const unsigned long window = FindGameWindow(15000);
        if (window == 0 ||
            !WaitForFrames([](const FrameLog& log) { return log.Frames.size() > 30; }, 15000)) {
          RequestClose();
          return;
        }
        HideWindow(window);
        hideStart = NowMs();
        SleepMs(2000);
        hideEnd = NowMs();
        ShowWindow(window);
        SleepMs(1000);
        RequestClose();
      },
      30000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  const FrameLog log = ReadFrameLog();
  const int during = FirstFrameAfter(log.Frames, hideStart + 200);
  ASSERT_GE(during, 0) << "the game did not go on once shown again";
  EXPECT_GE(log.Frames[during].Time, hideEnd) << "a frame was presented while minimised";
  EXPECT_LT(log.Frames[during].Time - hideEnd, 500);
  EXPECT_GT(static_cast<int>(log.Frames.size()) - during, 30);
}

// --- A whole cycle played with real keys. ---

constexpr int DangerLineY = 383;
const std::vector<int> DefaultTable = {500, 400, 300, 200, 100};

int Thousands(int score) { return score / 1000; }
int Hundreds(int score) { return (score - 1000 * Thousands(score)) / 100; }

void ComposeNumber(ExpectedPicture* picture, int x, int y, int score) {
  const DrawSettings plain;
  Compose(picture, Digit(Thousands(score)), x, y, true, plain);
  Compose(picture, Digit(Hundreds(score)), x + 16, y, true, plain);
  Compose(picture, Digit(0), x + 32, y, true, plain);
  Compose(picture, Digit(0), x + 48, y, true, plain);
}

ExpectedPicture PlayPicture(const FrameRecord& frame, int score) {
  ExpectedPicture picture;
  const DrawSettings plain;
  Compose(&picture, Asset("stage.png"), 0, 0, false, plain);
  Compose(&picture, Asset("fu.png"), 464, 352, true, plain);
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      const int cell = frame.BoardCells[r][c];
      if (cell == CellFalling || cell == CellLanded) {
        Compose(&picture, Asset("block-face.png"), 32 * c, 32 * r, true, plain);
      }
      // Once for every cell of a cleared row, one over the other.
      if (frame.BoardCells[r][2] == CellCleared) {
        Compose(&picture, Asset("block-clear.png"), 64, 32 * r, true, plain);
      }
    }
  }
  Compose(&picture, Asset("line.png"), 14, DangerLineY, true, plain);
  ComposeNumber(&picture, 480, 384, score);
  return picture;
}

// The high-score table with every shutter open, as it stands while the game waits for a key.
ExpectedPicture TablePicture(const std::vector<int>& table, int score) {
  ExpectedPicture picture;
  const DrawSettings plain;
  Compose(&picture, Asset("scoreboard.png"), 0, 0, false, plain);
  ComposeNumber(&picture, 384, 64, score);
  for (int k = 0; k < 5; ++k) {
    Compose(&picture, Digit(Thousands(table[k])), 320, 192 + 32 * k, true, plain);
    Compose(&picture, Digit(Hundreds(table[k])), 336, 192 + 32 * k, true, plain);
  }
  for (int k = 0; k < 5; ++k) {
    Compose(&picture, Digit(0), 352, 192 + 32 * k, true, plain);
    Compose(&picture, Digit(0), 368, 192 + 32 * k, true, plain);
  }
  Compose(&picture, Asset("shutter.png"), 0, -240, true, plain);
  Compose(&picture, Asset("shutter2.png"), 0, 480, true, plain);
  return picture;
}

// Ties go to the new score; below the 5th entry it is left out.
std::vector<int> TableWithScore(std::vector<int> table, int score) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (score >= table[k]) {
      table.insert(table.begin() + static_cast<long>(k), score);
      table.pop_back();
      break;
    }
  }
  return table;
}

std::vector<unsigned char> ScoreFileBytes(const std::vector<int>& table) {
  std::vector<unsigned char> bytes;
  for (int entry : table) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>(static_cast<unsigned int>(entry) >> shift));
    }
  }
  return bytes;
}

constexpr int ResultsQuietMs = 700;

bool ResultsHaveBegun(const FrameRecord& frame) {
  return !ShowsRisingPiece(frame) || NowMs() - frame.Time > ResultsQuietMs;
}

// What the played games left to check.
struct CycleLog {
  int Games = 0;
  int Score = 0;
  bool PlayShotTaken = false;
  Screenshot PlayShot;
  FrameRecord PlayFrame;
  int PlayFrameScore = 0;
  bool TableShotTaken = false;
  Screenshot TableShot;
  bool ReachedTitle = false;
};

// Steers one piece to its placement and then pushes it up until it locks.
void SteerPiece(const Placement& placement, int settled) {
  for (int press = 0; press < 40; ++press) {
    const FrameRecord frame = LastFrame();
    if (ResultsHaveBegun(frame) || SettledCells(frame) != settled || frame.Piece.Landed == 1) {
      return;
    }
    if (placement.Found && frame.Piece.RotationCount % 4 != placement.Turns) {
      PressKey("z", 45, 45);
    } else if (placement.Found && frame.Piece.BoxColumn < placement.BoxColumn) {
      PressKey("Right", 45, 45);
    } else if (placement.Found && frame.Piece.BoxColumn > placement.BoxColumn) {
      PressKey("Left", 45, 45);
    } else {
      PressKey("Up", 45, 45);
    }
  }
}

// Waits for the next piece; false once the game has ended.
bool WaitForNextPiece(int settled, FrameRecord* frame) {
  const double deadline = NowMs() + 15000;
  while (NowMs() < deadline && !GameHasEnded()) {
    *frame = LastFrame();
    if (NowMs() - frame->Time > ResultsQuietMs) {
      return false;
    }
    if (ShowsRisingPiece(*frame) && frame->Piece.Landed == 0 && SettledCells(*frame) != settled) {
      return true;
    }
    SleepMs(10);
  }
  return false;
}

// Plays a game in mode F until two rows are done (or 30 pieces), then lets the pieces lock low.
int PlayOneGame(CycleLog* log) {
  constexpr int RowScores[] = {0, 100, 400, 900};
  int settled = -1;
  int cleared = 0;
  int score = 0;
  FrameRecord frame;
  for (int pieces = 0; pieces < 80 && WaitForNextPiece(settled, &frame); ++pieces) {
    const int rows = ClearedRows(frame);
    score += RowScores[std::min(rows - cleared, 3)];
    cleared = rows;
    settled = SettledCells(frame);
    if (rows > 0 && !log->PlayShotTaken) {
      RequestShotAfterFrame(FramesSoFar() + 1, [rows](const FrameRecord& shown) {
        return ShowsRisingPiece(shown) && ClearedRows(shown) == rows;
      });
      log->PlayShotTaken = TakeRequestedShot(&log->PlayShot, &log->PlayFrame, 2000);
      log->PlayFrameScore = score;
    }
    const bool finishing = cleared >= 2 || pieces >= 30;
    const int type = RisingPieceType(frame);
    const Placement placement = finishing || type < 0 ? Placement{} : ChoosePlacement(frame, type);
    SteerPiece(placement, settled);
  }
  return score;
}

// Goes through the waits of the results screen with a key each; true once the title runs.
bool LeaveResults(CycleLog* log, unsigned long window, int score) {
  int quietWithin = 10000;
  for (int wait = 0; wait < 6; ++wait) {
    if (!WaitForQuiet(ResultsQuietMs, quietWithin)) {
      return !GameHasEnded();
    }
    if (wait == 0 && score > 0) {
      log->TableShotTaken = TakeScreenshot(window, &log->TableShot);
    }
    PressKey("x", 80, 80);
    quietWithin = 3500;
  }
  return false;
}

// Gives the game's window the focus once its first frame is shown; false when none is.
bool FocusGameOnceShown(unsigned long* window) {
  if (!WaitForFrames([](const FrameLog& frames) { return !frames.Frames.empty(); }, 15000)) {
    return false;
  }
  *window = FindGameWindow(2000);
  FocusWindow(*window);
  SleepMs(300);
  return true;
}

constexpr int StillFrames = 20;

// Whether the last frames show one picture, unlike the one shown before.
bool StandsStillOnANewPicture(const FrameLog& log, int firstNew, long long before) {
  const int count = static_cast<int>(log.Frames.size());
  if (count < firstNew + StillFrames || log.Frames.back().RedSum == before) {
    return false;
  }
  for (int i = count - StillFrames; i < count; ++i) {
    if (log.Frames[i].RedSum != log.Frames.back().RedSum) {
      return false;
    }
  }
  return true;
}

// Z on a menu, then the wait until the slide is over and the next screen stands still.
bool ConfirmIntoNextMenu() {
  const int firstNew = FramesSoFar();
  const long long before = LastFrame().RedSum;
  PressKey("z", 80, 80);
  return WaitForFrames(
      [&](const FrameLog& log) { return StandsStillOnANewPicture(log, firstNew, before); }, 15000);
}

// Title, start menu (on its how-to-play item), how-to-play page, mode menu (on mode F), and play
// once its first piece shows; false when a screen does not come.
bool ConfirmIntoPlayInModeF() {
  for (int menu = 0; menu < 3; ++menu) {
    if (!ConfirmIntoNextMenu()) {
      return false;
    }
  }
  PressKey("z", 80, 80);
  return WaitForFrames(
      [](const FrameLog& log) {
        return !log.Frames.empty() && ShowsRisingPiece(log.Frames.back());
      },
      15000);
}

void PlayWholeCycle(CycleLog* log) {
  unsigned long window = 0;
  if (!FocusGameOnceShown(&window)) {
    return;
  }
  for (log->Games = 1; log->Games <= 3; ++log->Games) {
    if (!ConfirmIntoPlayInModeF()) {
      break;
    }
    log->Score = PlayOneGame(log);
    log->ReachedTitle = LeaveResults(log, window, log->Score);
    if (!log->ReachedTitle || log->Score > 0) {
      break;
    }
  }
  if (log->ReachedTitle) {
    // The exit item is two below the start item.
    PressKey("Down", 80, 80);
    PressKey("Down", 80, 80);
    PressKey("z", 80, 80);
  }
}

// From a fresh play folder: title, start menu, how-to-play, mode menu, a game in mode F played
// with real keys until rows are done and the game is over, the results with a new record, back
// to the title and its exit item.
TEST(RealWindow, WholeCycleWithNewRecord) {
  PlayFolder folder;
  const std::vector<std::string> filesBefore = folder.Files();
  CycleLog log;
  bool timedOut = false;
  const int exitCode = RunGameWithScript([&] { PlayWholeCycle(&log); }, 170000, &timedOut);
  std::printf("played %d game(s), score %d\n", log.Games, log.Score);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(log.ReachedTitle) << "after " << log.Games << " games";
  ASSERT_GT(log.Score, 0) << "no row was completed in " << log.Games << " games";
  EXPECT_EQ(folder.Read("scoredataF.dat"), ScoreFileBytes(TableWithScore(DefaultTable, log.Score)))
      << "score " << log.Score;
  EXPECT_EQ(folder.Read("scoredataM.dat"), ScoreFileBytes(DefaultTable));
  EXPECT_EQ(folder.Read("scoredataY.dat"), ScoreFileBytes(DefaultTable));
  EXPECT_EQ(folder.Files(), filesBefore);
  ASSERT_TRUE(log.PlayShotTaken);
  ExpectPicture(PlayPicture(log.PlayFrame, log.PlayFrameScore), log.PlayShot, "play-frame");
  ASSERT_TRUE(log.TableShotTaken);
  ExpectPicture(TablePicture(DefaultTable, log.Score), log.TableShot, "results-table");
}

// --- A wait that presents no frame. ---

double ThreadCpuMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The share of one core that the thread of the clock uses over the next milliseconds.
double CoreShareOver(clockid_t clock, int milliseconds) {
  const double cpuStart = ThreadCpuMs(clock);
  const double start = NowMs();
  SleepMs(milliseconds);
  return (ThreadCpuMs(clock) - cpuStart) / (NowMs() - start);
}

// Pushes every piece straight up from where it appears until the game is over; no row fills.
void PushPiecesUpUntilTheGameEnds() {
  int settled = -1;
  FrameRecord frame;
  for (int pieces = 0; pieces < 40 && WaitForNextPiece(settled, &frame); ++pieces) {
    settled = SettledCells(frame);
    SteerPiece(Placement{}, settled);
  }
}

struct HeldZLog {
  long long TitleRed = -1;
  double TitleShare = -1;
  double HeldShare = -1;
  bool TitleAfterRelease = false;
};

// Longer than any gap between the frames of the results, the closed pause included.
constexpr int StandStillMs = 1500;

// Waits until at least count frames have followed the first `after` and the game then stands
// still, waiting for a key.
bool FramesThenStandstill(int after, int count) {
  return WaitForFrames(
             [&](const FrameLog& log) {
               return static_cast<int>(log.Frames.size()) >= after + count;
             },
             10000) &&
         WaitForQuiet(StandStillMs, 10000);
}

// A game ended at once, the table and the label passed with X, then Z pressed to leave and held
// through the slide to the title, where the game waits for Z to be released.
void HoldZAfterTheResults(clockid_t gameClock, HeldZLog* log) {
  unsigned long window = 0;
  if (!FocusGameOnceShown(&window)) {
    return;
  }
  log->TitleRed = LastFrame().RedSum;
  log->TitleShare = CoreShareOver(gameClock, 2000);
  if (!ConfirmIntoPlayInModeF()) {
    return;
  }
  PushPiecesUpUntilTheGameEnds();
  if (!WaitForQuiet(StandStillMs, 20000)) {
    return;
  }
  int before = FramesSoFar();
  PressKey("x", 80, 80);
  if (!FramesThenStandstill(before, 1)) {
    return;
  }
  before = FramesSoFar();
  std::system("xdotool keydown z");
  // The slide to the title has 80 frames.
  if (FramesThenStandstill(before, 40)) {
    log->HeldShare = CoreShareOver(gameClock, 3000);
  }
  before = FramesSoFar();
  std::system("xdotool keyup z");
  log->TitleAfterRelease = WaitForFrames(
      [&](const FrameLog& frames) {
        return static_cast<int>(frames.Frames.size()) > before + 10 &&
               frames.Frames.back().RedSum == log->TitleRed;
      },
      5000);
}

// The wait for Z's release presents nothing, so no frame paces it: it must still leave the
// processor to others for as long as Z is held.
TEST(RealWindow, HoldingZAfterTheResultsKeepsNoCoreBusy) {
  PlayFolder folder;
  clockid_t gameClock{};
  ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &gameClock), 0);
  HeldZLog log;
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        HoldZAfterTheResults(gameClock, &log);
        RequestClose();
      },
      120000, &timedOut);
  std::printf("share of a core: title %.1f %%, Z held after the results %.1f %%\n",
              100 * log.TitleShare, 100 * log.HeldShare);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_GE(log.HeldShare, 0) << "Z did not lead from the results through the slide to a wait";
  EXPECT_TRUE(log.TitleAfterRelease) << "the title did not go on once Z was released";
  EXPECT_LT(log.HeldShare, 0.5) << "the wait for Z's release keeps a core busy";
}

// --- Sound through SDL's disk driver, which writes the mixed output to a file. ---

const char* MoveSound = "sound/se_hibikinomori_se_finger01.wav";
constexpr int OutputRate = 44100;
constexpr int SampleTolerance = 8;

// The 16-bit mono samples of a WAV file.
std::vector<int> WavSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
  std::vector<int> samples;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::size_t size =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24;
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      for (std::size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// The left channel of the mixer's output: 16-bit stereo frames, as the kit opens the device.
std::vector<int> OutputLeftChannel(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
  std::vector<int> left;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    left.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  return left;
}

long FileFrames(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size / 4) : 0;
}

// Where the output holds `voices` copies of the sound started together, searched from `from`
// to `to`; -1 when it holds none.
long FindVoices(const std::vector<int>& output, const std::vector<int>& sound, int voices,
                long from, long to) {
  for (long start = std::max(0L, from); start <= to; ++start) {
    if (start + static_cast<long>(sound.size()) > static_cast<long>(output.size())) {
      return -1;
    }
    bool match = true;
    for (std::size_t i = 0; i < sound.size() && match; ++i) {
      const int wanted = std::clamp(sound[i] * voices, -32768, 32767);
      match = std::abs(output[start + i] - wanted) <= SampleTolerance;
    }
    if (match) {
      return start;
    }
  }
  return -1;
}

bool IsSilent(const std::vector<int>& output, long from, long to) {
  for (long i = std::max(0L, from); i < to && i < static_cast<long>(output.size()); ++i) {
    if (output[i] != 0) {
      return false;
    }
  }
  return true;
}

// Sends the kit's sound to a file for as long as it lives.
struct DiskAudio {
  DiskAudio() : Path(::testing::TempDir() + "kumorin-sound-" + std::to_string(getpid()) + ".raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Path.c_str(), 1);
  }
  ~DiskAudio() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::remove(Path.c_str());
  }
  std::string Path;
};

// Four quick starts of one sound with three play buffers: the fourth cuts off the oldest.
TEST(RealWindowSound, FourQuickStartsSoundThreeAtOnceAtMost) {
  PlayFolder folder;
  DiskAudio audio;
  ASSERT_EQ(StartKit(), 0);
  const int sound = LoadSoundHandle(MoveSound, 3);
  ASSERT_GE(sound, 0);
  SleepMs(100);
  const long before = FileFrames(audio.Path);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PlaySoundHandle(sound, PlayInBackground, 1), 0);
  }
  EXPECT_EQ(PlayingBuffersOf(sound), 3);
  SleepMs(300);
  ShutDownKit();
  const std::vector<int> output = OutputLeftChannel(audio.Path);
  const std::vector<int> samples = WavSamples(MoveSound);
  ASSERT_FALSE(samples.empty());
  const long three = FindVoices(output, samples, 3, before - 2048, before + OutputRate / 5);
  EXPECT_GE(three, 0) << "three voices of the sound are not in the output";
  EXPECT_LT(FindVoices(output, samples, 4, before - 2048, before + OutputRate / 5), 0)
      << "four voices sounded at once";
  const int loudest = *std::max_element(output.begin(), output.end(),
                                        [](int a, int b) { return std::abs(a) < std::abs(b); });
  const int peak = *std::max_element(samples.begin(), samples.end(),
                                     [](int a, int b) { return std::abs(a) < std::abs(b); });
  EXPECT_LE(std::abs(loudest), 3 * std::abs(peak) + SampleTolerance);
}

// In play, Left plays the move sound: silence before the press, the sound alone after it.
TEST(RealWindowSound, MovingAPieceSoundsAfterThePress) {
  PlayFolder folder;
  DiskAudio audio;
  long pressFrame = -1;
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        unsigned long window = 0;
        if (!FocusGameOnceShown(&window) || !ConfirmIntoPlayInModeF()) {
          RequestClose();
          return;
        }
        // Just after a timed rise, whose own move sound is short, the next is a second away.
        const bool rose = WaitForFrames(
            [](const FrameLog& log) {
              return !log.Frames.empty() && log.Frames.back().Piece.BoxRow < SpawnBoxRow &&
                     ShowsRisingPiece(log.Frames.back());
            },
            5000);
        if (rose) {
          SleepMs(300);
          pressFrame = FileFrames(audio.Path);
          PressKey("Left", 80, 80);
          SleepMs(300);
        }
        RequestClose();
      },
      30000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_GE(pressFrame, 0) << "no timed rise was seen in play";
  const std::vector<int> output = OutputLeftChannel(audio.Path);
  const std::vector<int> samples = WavSamples(MoveSound);
  // The driver may have mixed one buffer ahead of the file's end when the key went down.
  const long slack = 2048;
  const long found =
      FindVoices(output, samples, 1, pressFrame - slack, pressFrame + OutputRate / 4);
  ASSERT_GE(found, 0) << "the move sound is not in the output after the press";
  EXPECT_TRUE(IsSilent(output, pressFrame - OutputRate / 5, found))
      << "something sounded before the press";
}

}  // namespace
