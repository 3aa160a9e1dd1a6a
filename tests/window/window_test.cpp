// The real game in a real window under Xvfb: pixels, pacing, pausing, sound, a cycle, a held key.
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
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
int MostFramesInOneSecond(const std::vector<WindowFrame>& frames) {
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

int FirstFrameAfter(const std::vector<WindowFrame>& frames, double time) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Time > time) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void SleepUntil(double time) { SleepMs(static_cast<int>(std::max(0.0, time - NowMs()))); }

// How long a game that has lost its window must go without a frame before it counts as standing
// still: no gap of a loaded machine comes near it.
constexpr int PauseQuietMs = 1000;

// Waits for the game's first frame and gives its window the focus; the window, or 0.
unsigned long FocusGameWindow() {
  if (!WaitForFrameCount(1)) {
    return 0;
  }
  const unsigned long window = FindGameWindow(10000);
  if (window != 0) {
    FocusWindow(window);
    // Frames come again, so the game has seen the focus.
    WaitForFrameCount(FramesSoFar() + 3);
  }
  return window;
}

bool LastShowsRisingPiece(const FrameLog& log) {
  return !log.Frames.empty() && ShowsRisingPiece(log.Frames.back());
}

// The title's idle time keeps counting across a pause: 2.5 s shown, unfocused until it has been
// up 11 s, and the fade into the demo must begin at once on the return. The demo is then left with
// Z, after which the title is drawn at colour scale 248.
TEST(RealWindow, TitlePixelsPacingPauseAndColourScaleAfterDemo) {
  PlayFolder folder;
  Screenshot firstShot;
  Screenshot afterDemoShot;
  bool firstTaken = false;
  bool afterDemoTaken = false;
  bool wentQuiet = false;
  double pauseStart = 0;
  double pauseEnd = 0;
  RequestShotAfterFrame(1);
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        firstTaken = TakeRequestedShot(&firstShot, nullptr);
        const unsigned long window = FindGameWindow(10000);
        if (!firstTaken || window == 0) {
          RequestClose();
          return;
        }
        const double titleStart = ReadFrameLog().Frames.front().Time;
        SleepUntil(titleStart + 2500);
        {
          FocusThief thief;
          wentQuiet = WaitForQuiet(PauseQuietMs);
          pauseStart = NowMs();
          SleepUntil(std::max(titleStart + 11000, pauseStart + 1000));
          FocusWindow(window);
          pauseEnd = NowMs();
        }
        // The title fades out into the demo, whose pieces rise; Z there fades back to the title,
        // which then stands still.
        if (WaitForFrames(LastShowsRisingPiece)) {
          PressKey("z");
          if (WaitForStillPicture(FramesSoFar(), 0) != 0) {
            RequestShotAfterFrame(FramesSoFar() + 1);
            afterDemoTaken = TakeRequestedShot(&afterDemoShot, nullptr);
          }
        }
        RequestClose();
      },
      90000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(firstTaken);
  ExpectPicture(TitlePicture(255), firstShot, "title-first-picture");
  ASSERT_TRUE(afterDemoTaken);
  ExpectPicture(TitlePicture(248), afterDemoShot, "title-after-demo");

  const FrameLog log = ReadFrameLog();
  EXPECT_LE(MostFramesInOneSecond(log.Frames), 62);
  EXPECT_TRUE(wentQuiet) << "frames went on after the window lost the focus";
  const int resumed = FirstFrameAfter(log.Frames, pauseStart);
  ASSERT_GT(resumed, 0) << "the game did not go on after the pause";
  EXPECT_GE(log.Frames[resumed].Time, pauseEnd)
      << "frames were presented while the window had no focus";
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
  bool wentQuiet = false;
  double hideStart = 0;
  double hideEnd = 0;
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        const unsigned long window = FindGameWindow(30000);
        if (window == 0 || !WaitForFrameCount(31)) {
          RequestClose();
          return;
        }
        HideWindow(window);
        wentQuiet = WaitForQuiet(PauseQuietMs);
        hideStart = NowMs();
        SleepMs(2000);
        hideEnd = NowMs();
        ShowWindow(window);
        WaitForFrameCount(FramesSoFar() + 31);
        RequestClose();
      },
      60000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(wentQuiet) << "frames went on after the window was minimised";
  const FrameLog log = ReadFrameLog();
  const int during = FirstFrameAfter(log.Frames, hideStart);
  ASSERT_GE(during, 0) << "the game did not go on once shown again";
  EXPECT_GE(log.Frames[during].Time, hideEnd) << "a frame was presented while minimised";
  EXPECT_GT(static_cast<int>(log.Frames.size()) - during, 30);
}

// Title, start menu (on its how-to-play item), how-to-play page and mode menu (on mode F), each
// confirmed with Z once it stands still, as a menu does only while it reads its keys; Z is held
// until the slide out of it has begun. True once the first piece rises.
bool WalkIntoPlay() {
  unsigned long long look = WaitForStillPicture(0, 0);
  for (int confirm = 0; confirm < 4 && look != 0; ++confirm) {
    const unsigned long long menu = look;
    PressKey("z", [menu](const FrameLog& log) { return log.Frames.back().Look != menu; });
    if (confirm < 3) {
      look = WaitForStillPicture(FramesSoFar(), menu);
    }
  }
  return look != 0 && WaitForFrames(LastShowsRisingPiece);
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

ExpectedPicture PlayPicture(const WindowFrame& frame, int score) {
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

// The scoreboard with the final score and the table's rows in place.
ExpectedPicture ScoreboardPicture(const std::vector<int>& table, int score, bool transparent) {
  ExpectedPicture picture;
  const DrawSettings plain;
  Compose(&picture, Asset("scoreboard.png"), 0, 0, transparent, plain);
  ComposeNumber(&picture, 384, 64, score);
  for (int k = 0; k < 5; ++k) {
    Compose(&picture, Digit(Thousands(table[k])), 320, 192 + 32 * k, true, plain);
    Compose(&picture, Digit(Hundreds(table[k])), 336, 192 + 32 * k, true, plain);
  }
  for (int k = 0; k < 5; ++k) {
    Compose(&picture, Digit(0), 352, 192 + 32 * k, true, plain);
    Compose(&picture, Digit(0), 368, 192 + 32 * k, true, plain);
  }
  return picture;
}

// The high-score table with every shutter open, as it stands while the game waits for a key.
ExpectedPicture TablePicture(const std::vector<int>& table, int score) {
  ExpectedPicture picture = ScoreboardPicture(table, score, false);
  const DrawSettings plain;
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

// What the played games left to check.
struct CycleLog {
  int Games = 0;
  int Score = 0;
  bool PlayShotTaken = false;
  Screenshot PlayShot;
  WindowFrame PlayFrame;
  int PlayFrameScore = 0;
  bool TableShotTaken = false;
  Screenshot TableShot;
  bool ReachedTitle = false;
};

// Steers one piece to its placement and then pushes it up until it locks.
void SteerPiece(const Placement& placement, int settled) {
  for (int press = 0; press < 40; ++press) {
    const WindowFrame frame = LastFrame();
    if (GameHasEnded() || ShowsGameOver(frame) || SettledCells(frame) != settled ||
        frame.Piece.Landed == 1) {
      return;
    }
    if (placement.Found && frame.Piece.RotationCount % 4 != placement.Turns) {
      PressKey("z");
    } else if (placement.Found && frame.Piece.BoxColumn < placement.BoxColumn) {
      PressKey("Right");
    } else if (placement.Found && frame.Piece.BoxColumn > placement.BoxColumn) {
      PressKey("Left");
    } else {
      PressKey("Up");
    }
  }
}

// Waits for the next piece; false once the game is over.
bool WaitForNextPiece(int settled, WindowFrame* frame) {
  bool over = false;
  const bool seen = WaitForFrames([&](const FrameLog& log) {
    if (log.Frames.empty()) {
      return false;
    }
    const WindowFrame& last = log.Frames.back();
    over = ShowsGameOver(last);
    *frame = last;
    return over ||
           (ShowsRisingPiece(last) && last.Piece.Landed == 0 && SettledCells(last) != settled);
  });
  return seen && !over;
}

// Plays a game in mode F until two rows are done (or 30 pieces), then lets the pieces lock low.
int PlayOneGame(CycleLog* log) {
  constexpr int RowScores[] = {0, 100, 400, 900};
  int settled = -1;
  int cleared = 0;
  int score = 0;
  WindowFrame frame;
  for (int pieces = 0; pieces < 80 && WaitForNextPiece(settled, &frame); ++pieces) {
    const int rows = ClearedRows(frame);
    score += RowScores[std::min(rows - cleared, 3)];
    cleared = rows;
    settled = SettledCells(frame);
    if (rows > 0 && !log->PlayShotTaken) {
      RequestShotAfterFrame(FramesSoFar() + 1, [rows](const WindowFrame& shown) {
        return ShowsRisingPiece(shown) && ClearedRows(shown) == rows;
      });
      log->PlayShotTaken = TakeRequestedShot(&log->PlayShot, &log->PlayFrame);
      log->PlayFrameScore = score;
    }
    const bool finishing = cleared >= 2 || pieces >= 30;
    const int type = RisingPieceType(frame);
    const Placement placement = finishing || type < 0 ? Placement{} : ChoosePlacement(frame, type);
    SteerPiece(placement, settled);
  }
  return score;
}

// What a test does at each wait of the results of a game that scored, before the key answers it;
// wait 0 is the first, at the table.
using ResultsWait = std::function<void(int wait, unsigned long window)>;

// Answers each wait of the results screen with a key; true once the title stands still again.
bool LeaveResults(CycleLog* log, unsigned long window, int score, unsigned long long titleLook,
                  const ResultsWait& atWait) {
  for (int wait = 0; wait < 6; ++wait) {
    bool waiting = false;
    const bool seen = WaitForFrames([&](const FrameLog& frames) {
      waiting = GameWaitsForInput(frames);
      return waiting || LastFramesLookLike(frames, titleLook);
    });
    if (!seen || !waiting) {
      return seen;
    }
    if (wait == 0 && score > 0) {
      log->TableShotTaken = TakeScreenshot(window, &log->TableShot);
    }
    if (score > 0 && atWait) {
      atWait(wait, window);
    }
    if (!AnswerInputWait("x")) {
      return false;
    }
  }
  return false;
}

void PlayWholeCycle(CycleLog* log, const ResultsWait& atWait = nullptr) {
  const unsigned long window = FocusGameWindow();
  const unsigned long long titleLook = WaitForStillPicture(0, 0);
  if (window == 0 || titleLook == 0) {
    return;
  }
  for (log->Games = 1; log->Games <= 3; ++log->Games) {
    if (!WalkIntoPlay()) {
      return;
    }
    log->Score = PlayOneGame(log);
    log->ReachedTitle = LeaveResults(log, window, log->Score, titleLook, atWait);
    if (!log->ReachedTitle || log->Score > 0) {
      break;
    }
  }
  if (log->ReachedTitle) {
    // The exit item is two below the start item.
    PressKey("Down");
    PressKey("Down");
    PressKey("z");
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
  const int exitCode = RunGameWithScript([&] { PlayWholeCycle(&log); }, 240000, &timedOut);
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

// --- A score file that another player writes while the results wait. ---

// Runs another player's copy of the game, which saves these scores in mode F into the play
// folder, and waits for it to end; its exit code, or -1 when it did not run or end by itself.
int RunOtherPlayer(const std::string& folder, const std::vector<int>& scores) {
  std::vector<std::string> words = {KUMORIN_OTHER_PLAYER_PROGRAM, folder};
  for (int score : scores) {
    words.push_back(std::to_string(score));
  }
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// Two rows left free, so that any score of this game enters the table the other player leaves.
const std::vector<int> SharedTable = {500, 400, 300, 0, 0};
const std::vector<int> OtherPlayerScores = {10000};
const std::vector<int> OtherPlayerTable = {10000, 500, 400, 300, 0};

// The results of a game that scored, once the record is saved: the table read when the shutters
// opened with the score entered, and the new-record label.
ExpectedPicture SavedRecordPicture(const std::vector<int>& table, int score) {
  ExpectedPicture picture = ScoreboardPicture(TableWithScore(table, score), score, true);
  Compose(&picture, Asset("kousin.png"), 240, 416, true, DrawSettings{});
  return picture;
}

// A game played to a new record on a shared score file: while the table waits for a key, another
// player's copy saves its own record into the file. The save enters this game's score into the
// table the file holds then, and keeps the other record; the screen shows what it shows without
// the other player.
TEST(RealWindow, RecordSavedIntoTheTableAnotherPlayerWroteMeanwhile) {
  PlayFolder folder;
  {
    const std::vector<unsigned char> bytes = ScoreFileBytes(SharedTable);
    std::ofstream(folder.Path + "/scoredataF.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  ASSERT_EQ(folder.Read("scoredataF.dat"), ScoreFileBytes(SharedTable));
  const std::vector<std::string> filesBefore = folder.Files();
  CycleLog log;
  int otherExit = -2;
  std::vector<unsigned char> fileAfterOther;
  bool savedShotTaken = false;
  Screenshot savedShot;
  // The waits: at the table, after the new score has slid in, and at the label after the save.
  const ResultsWait atWait = [&](int wait, unsigned long window) {
    if (wait == 0) {
      otherExit = RunOtherPlayer(folder.Path, OtherPlayerScores);
      fileAfterOther = folder.Read("scoredataF.dat");
    }
    if (wait == 2) {
      savedShotTaken = TakeScreenshot(window, &savedShot);
    }
  };
  bool timedOut = false;
  const int exitCode = RunGameWithScript([&] { PlayWholeCycle(&log, atWait); }, 240000, &timedOut);
  std::printf("played %d game(s), score %d\n", log.Games, log.Score);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(log.ReachedTitle) << "after " << log.Games << " games";
  ASSERT_GT(log.Score, 0) << "no row was completed in " << log.Games << " games";
  ASSERT_EQ(otherExit, 0) << "the other player's save failed";
  EXPECT_EQ(fileAfterOther, ScoreFileBytes(OtherPlayerTable));
  EXPECT_EQ(folder.Read("scoredataF.dat"),
            ScoreFileBytes(TableWithScore(OtherPlayerTable, log.Score)))
      << "score " << log.Score;
  EXPECT_EQ(folder.Files(), filesBefore);
  ASSERT_TRUE(log.TableShotTaken);
  ExpectPicture(TablePicture(SharedTable, log.Score), log.TableShot, "shared-table");
  ASSERT_TRUE(savedShotTaken);
  ExpectPicture(SavedRecordPicture(SharedTable, log.Score), savedShot, "shared-saved-record");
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
  WindowFrame frame;
  for (int pieces = 0; pieces < 40 && WaitForNextPiece(settled, &frame); ++pieces) {
    settled = SettledCells(frame);
    SteerPiece(Placement{}, settled);
  }
}

struct HeldZLog {
  double TitleShare = -1;
  double HeldShare = -1;
  bool QuietWhileHeld = false;
  bool TitleAfterRelease = false;
};

// Longer than any gap between the frames of the results, the closed pause included.
constexpr int StandStillMs = 1500;
constexpr int SlideFrames = 80;

// A game ended at once scores nothing: the results wait for a key at the table and at the label.
// The table is passed with X; Z answers the label and stays down through the slide to the title,
// where the game waits, presenting nothing, for Z to be released.
void HoldZAfterTheResults(clockid_t gameClock, HeldZLog* log) {
  const unsigned long window = FocusGameWindow();
  const unsigned long long titleLook = WaitForStillPicture(0, 0);
  if (window == 0 || titleLook == 0) {
    return;
  }
  log->TitleShare = CoreShareOver(gameClock, 2000);
  if (!WalkIntoPlay()) {
    return;
  }
  PushPiecesUpUntilTheGameEnds();
  if (!WaitForFrames(GameWaitsForInput) || !AnswerInputWait("x") ||
      !WaitForFrames(GameWaitsForInput)) {
    return;
  }
  const int before = FramesSoFar();
  std::system("xdotool keydown z");
  if (WaitForFrameCount(before + SlideFrames) && WaitForQuiet(StandStillMs)) {
    const int held = FramesSoFar();
    log->HeldShare = CoreShareOver(gameClock, 3000);
    log->QuietWhileHeld = FramesSoFar() == held;
  }
  std::system("xdotool keyup z");
  log->TitleAfterRelease =
      WaitForFrames([&](const FrameLog& frames) { return LastFramesLookLike(frames, titleLook); });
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
      180000, &timedOut);
  std::printf("share of a core: title %.1f %%, Z held after the results %.1f %%\n",
              100 * log.TitleShare, 100 * log.HeldShare);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_GE(log.HeldShare, 0) << "Z did not lead from the results through the slide to a wait";
  EXPECT_TRUE(log.QuietWhileHeld) << "frames came while Z was held on the title";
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

// The left channel of the mixer's output from a frame on: 16-bit stereo frames, as the kit opens
// the device.
std::vector<int> OutputLeftChannel(const std::string& path, long from = 0) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(from * 4);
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

// The disk driver writes the output as it plays it: these wait for it to get so far.
bool WaitForFileFrames(const std::string& path, long frames) {
  const double deadline = NowMs() + 30000;
  while (FileFrames(path) < frames && NowMs() < deadline) {
    SleepMs(10);
  }
  return FileFrames(path) >= frames;
}

bool WaitForSilentEnd(const std::string& path, long frames) {
  const double deadline = NowMs() + 30000;
  for (; NowMs() < deadline; SleepMs(10)) {
    const long end = FileFrames(path);
    if (end >= frames) {
      const std::vector<int> last = OutputLeftChannel(path, end - frames);
      if (static_cast<long>(last.size()) >= frames &&
          std::all_of(last.begin(), last.begin() + frames,
                      [](int sample) { return sample == 0; })) {
        return true;
      }
    }
  }
  return false;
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
  const std::vector<int> samples = WavSamples(MoveSound);
  ASSERT_FALSE(samples.empty());
  ASSERT_TRUE(WaitForFileFrames(audio.Path, 1)) << "the sound device does not play";
  const long before = FileFrames(audio.Path);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PlaySoundHandle(sound, PlayInBackground, 1), 0);
  }
  EXPECT_EQ(PlayingBuffersOf(sound), 3);
  EXPECT_TRUE(WaitForFileFrames(audio.Path, before + OutputRate / 5 + samples.size()));
  ShutDownKit();
  const std::vector<int> output = OutputLeftChannel(audio.Path);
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

// The frame from `from` on in which a timed rise played the move sound, or -1: the piece rose by
// a row, or a blocked rise locked it. Only Up would do the same, and these tests never press it.
int RiseSince(const FrameLog& log, int from) {
  for (int i = std::max(from, 1); i < static_cast<int>(log.Frames.size()); ++i) {
    const WindowFrame& before = log.Frames[i - 1];
    const WindowFrame& after = log.Frames[i];
    const bool rose = ShowsRisingPiece(before) && ShowsRisingPiece(after) &&
                      after.Piece.BoxRow == before.Piece.BoxRow - 1;
    if (rose || (after.Piece.Landed == 1 && before.Piece.Landed == 0)) {
      return i;
    }
  }
  return -1;
}

// Where the output holds the move sound alone within a second of the press, after silence: its
// start, or -1.
long MoveSoundAfterPress(const std::vector<int>& output, const std::vector<int>& samples,
                         long pressFrame, bool* silentBefore) {
  // The driver may have mixed one buffer ahead of the file's end when the key went down.
  const long found = FindVoices(output, samples, 1, pressFrame - 2048, pressFrame + OutputRate);
  *silentBefore = found >= 0 && IsSilent(output, pressFrame - OutputRate / 5, found);
  return found;
}

// Waits until the output holds the move sound whole from frame `from` on; where it starts, or -1.
long WaitForMoveSound(const std::string& path, const std::vector<int>& samples, long from) {
  const double deadline = NowMs() + 10000;
  for (; NowMs() < deadline; SleepMs(10)) {
    const std::vector<int> tail = OutputLeftChannel(path, from);
    const long found = FindVoices(tail, samples, 1, 0, static_cast<long>(tail.size()));
    if (found >= 0) {
      return from + found;
    }
  }
  return -1;
}

// In play, Left plays the move sound: silence before the press, the sound alone after it.
TEST(RealWindowSound, MovingAPieceSoundsAfterThePress) {
  PlayFolder folder;
  DiskAudio audio;
  const std::vector<int> samples = WavSamples(MoveSound);
  ASSERT_FALSE(samples.empty());
  // A sound started between two presents lies in the output after where the output ended at the
  // first of them, less the buffer that the driver may have been mixing then.
  const long slack = 2048;
  SetFrameProbe([&audio] { return FileFrames(audio.Path); });
  long pressFrame = -1;
  int attempts = 0;
  bool mixedWithRise = true;
  bool timedOut = false;
  const int exitCode = RunGameWithScript(
      [&] {
        if (FocusGameWindow() == 0 || !WalkIntoPlay()) {
          RequestClose();
          return;
        }
        // Just after a timed rise, once its own short move sound has been heard and followed by
        // silence, the next rise is most of a second away. The press counts when its sound lies
        // before any sound of a later rise; otherwise press again after that rise.
        for (; mixedWithRise && attempts < 4; ++attempts) {
          const int from = FramesSoFar();
          int rise = -1;
          WaitForFrames([from, &rise](const FrameLog& log) {
            rise = RiseSince(log, from);
            return rise >= 0;
          });
          if (rise < 0 ||
              WaitForMoveSound(audio.Path, samples, ReadFrameLog().Frames[rise - 1].Probe - slack) <
                  0 ||
              !WaitForSilentEnd(audio.Path, OutputRate / 5)) {
            break;
          }
          const int pressed = FramesSoFar();
          pressFrame = FileFrames(audio.Path);
          PressKey("Left");
          const long heard = WaitForMoveSound(audio.Path, samples, pressFrame - slack);
          // A rise whose sound is already in the output has been presented a frame or so later.
          WaitForFrameCount(FramesSoFar() + 3);
          const FrameLog log = ReadFrameLog();
          const int next = RiseSince(log, pressed);
          mixedWithRise = next >= 0 && heard >= log.Frames[next - 1].Probe - slack;
          std::printf("press %d at output frame %ld: sound at %ld, %s\n", attempts + 1, pressFrame,
                      heard, mixedWithRise ? "maybe a later rise's" : "before any later rise's");
        }
        RequestClose();
      },
      180000, &timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(exitCode, 0);
  ASSERT_GE(pressFrame, 0) << "no timed rise was seen in play";
  ASSERT_FALSE(mixedWithRise) << "a timed rise sounded at the time of each of " << attempts
                              << " presses";
  bool silentBefore = false;
  const long found =
      MoveSoundAfterPress(OutputLeftChannel(audio.Path), samples, pressFrame, &silentBefore);
  ASSERT_GE(found, 0) << "the move sound is not in the output after the press";
  EXPECT_TRUE(silentBefore) << "something sounded before the press";
}

}  // namespace
