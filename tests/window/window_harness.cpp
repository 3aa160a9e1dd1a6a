// The watcher around PresentFrame, X screenshots and focus, xdotool keys and the play folder.
#include "tests/window/window_harness.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "platform/kit.h"
#include "platform/sdl/kit_internal.h"
#include "tests/sdl/x_windows.h"

namespace fs = std::filesystem;

namespace {

// Pending is set by RequestShotAfterFrame and cleared once a shot has been tried or given up on.
// Done is true only when the X read succeeded. Frame is the 1-based present number from which
// frames are checked, Accept filters those frames, and Shot and At hold the result.
struct ShotRequest {
  bool Pending = false;
  bool Done = false;
  int Frame = 0;
  std::function<bool(const WindowFrame&)> Accept;
  Screenshot Shot;
  WindowFrame At;
};

// The state shared by the game thread, which presents through the wrapper, and the script thread.
// Lock guards Log and Shot, and Changed is notified on each new frame, input-wait count, shot and
// game end. CloseRequested is atomic so it can be read without the lock. Probe is set before a run
// and cleared after it. Window is reset under the lock before the threads start and is used after
// that only on the game thread.
struct Watcher {
  std::mutex Lock;
  std::condition_variable Changed;
  FrameLog Log;
  ShotRequest Shot;
  std::atomic<bool> CloseRequested{false};
  std::function<long()> Probe;
  unsigned long Window = 0;
};

Watcher& TheWatcher() {
  // A function-local static, shared by every test in the process, which is why each run resets it.
  static Watcher watcher;
  return watcher;
}

// FNV-1a over every pixel.
unsigned long long PictureLook(const Picture& picture) {
  // Each whole 32-bit pixel is mixed in as one unit, not byte by byte. Equal pictures always get
  // equal looks.
  unsigned long long hash = 14695981039346656037ull;
  for (std::uint32_t pixel : picture.Pixels) {
    hash = (hash ^ pixel) * 1099511628211ull;
  }
  return hash;
}

long long SparseRedSum(const Picture& picture) {
  long long sum = 0;
  // Samples every 8th pixel in both directions, one pixel in 64; the tests use a drop in this sum
  // to spot a fade.
  for (int y = 0; y < PictureHeight; y += 8) {
    for (int x = 0; x < PictureWidth; x += 8) {
      sum += (picture.Pixels[y * PictureWidth + x] >> 16) & 0xFF;
    }
  }
  return sum;
}

// Runs on the game thread right after the real present, so Board and FallingPiece are read without
// a lock where the game writes them; the probe must also be callable from this thread.
WindowFrame RecordFrame() {
  WindowFrame record;
  record.Time = NowMs();
  record.RedSum = SparseRedSum(KitPicture());
  record.Look = PictureLook(KitPicture());
  std::memcpy(record.BoardCells, Board, sizeof Board);
  record.Piece = FallingPiece;
  record.Probe = TheWatcher().Probe ? TheWatcher().Probe() : 0;
  return record;
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// Called at every present and at the start of every input wait, so a requested close is pushed
// again whenever the game next runs.
void CloseWindowIfAsked() {
  if (TheWatcher().CloseRequested) {
    PushQuit();
  }
}

// The member pointer picks which counter to raise. The count is made under the lock, so
// GameWaitsForInput sees Begun > Ended for exactly as long as a wait is in progress.
void CountInputWait(int FrameLog::*counter) {
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> hold(watcher.Lock);
  watcher.Log.*counter += 1;
  watcher.Changed.notify_all();
}

// std::system blocks until xdotool exits, so the key event has been sent before the caller goes
// on; the exit status is ignored.
void RunXdotool(const std::string& arguments) { std::system(("xdotool " + arguments).c_str()); }

// Accept is copied under the lock and called outside it, so a slow predicate does not hold up
// waiters. A rejected frame leaves the request pending for the next present. The shot is taken
// before the game draws again, so it matches the record passed in.
void TakeShotIfAsked(const WindowFrame& record, int frame) {
  Watcher& watcher = TheWatcher();
  std::function<bool(const WindowFrame&)> accept;
  {
    std::lock_guard<std::mutex> hold(watcher.Lock);
    // frame counts from 1: with 10 frames so far, a request for FramesSoFar() + 1 asks for frame
    // 11, which the next present qualifies for.
    if (!watcher.Shot.Pending || frame < watcher.Shot.Frame) {
      return;
    }
    accept = watcher.Shot.Accept;
  }
  if (accept != nullptr && !accept(record)) {
    return;
  }
  if (watcher.Window == 0) {
    // Looked up on the first shot of a run and kept; this can block the game thread for up to 10
    // s.
    watcher.Window = FindGameWindow(10000);
  }
  Screenshot shot;
  const bool taken = TakeScreenshot(watcher.Window, &shot);
  std::lock_guard<std::mutex> hold(watcher.Lock);
  // Pending is cleared even when the read failed; Done then stays false, and TakeRequestedShot
  // returns false at its deadline.
  watcher.Shot.Pending = false;
  watcher.Shot.Done = taken;
  watcher.Shot.Shot = std::move(shot);
  watcher.Shot.At = record;
  watcher.Changed.notify_all();
}

std::string SourceFolder() { return KUMORIN_SOURCE_DIR; }

}  // namespace

// Every present of the game comes through here (the test links with --wrap on PresentFrame).
extern "C" int __real__Z12PresentFramev();
extern "C" int __wrap__Z12PresentFramev() {
  // The real present runs first, so Time falls after it. The frame is logged and the waiters woken
  // before the shot, so the shot's frame number equals Frames.size(). The close comes last, after
  // this frame has been recorded.
  const int result = __real__Z12PresentFramev();
  const WindowFrame record = RecordFrame();
  int frame = 0;
  {
    Watcher& watcher = TheWatcher();
    std::lock_guard<std::mutex> hold(watcher.Lock);
    watcher.Log.Frames.push_back(record);
    frame = static_cast<int>(watcher.Log.Frames.size());
    watcher.Changed.notify_all();
  }
  TakeShotIfAsked(record, frame);
  CloseWindowIfAsked();
  return result;
}

// And every wait for input: the waits of the results screen show no frames.
extern "C" int __real__Z15WaitForAnyInputv();
extern "C" int __wrap__Z15WaitForAnyInputv() {
  // The close is checked first, so a quit is queued before the game enters a wait that presents
  // nothing. Begun is counted before the real call and Ended after it.
  CloseWindowIfAsked();
  CountInputWait(&FrameLog::InputWaitsBegun);
  const int result = __real__Z15WaitForAnyInputv();
  CountInputWait(&FrameLog::InputWaitsEnded);
  return result;
}

double NowMs() {
  using namespace std::chrono;
  // steady_clock is monotonic, so times compare across threads, but only differences between them
  // mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

FrameLog ReadFrameLog() {
  std::lock_guard<std::mutex> hold(TheWatcher().Lock);
  // Returns a copy made under the lock, so the caller can look at it while the game keeps
  // presenting.
  return TheWatcher().Log;
}

int FramesSoFar() {
  std::lock_guard<std::mutex> hold(TheWatcher().Lock);
  return static_cast<int>(TheWatcher().Log.Frames.size());
}

WindowFrame LastFrame() {
  std::lock_guard<std::mutex> hold(TheWatcher().Lock);
  const std::vector<WindowFrame>& frames = TheWatcher().Log.Frames;
  // Before the first frame, the record is all zeros, board and piece included.
  return frames.empty() ? WindowFrame{} : frames.back();
}

bool WaitForFrames(const FrameTest& ready, int timeoutMs) {
  Watcher& watcher = TheWatcher();
  std::unique_lock<std::mutex> hold(watcher.Lock);
  // The predicate is checked under the lock at each notify. A game end stops the wait early, but
  // the result is then false even if ready also held; a timeout also gives false.
  return watcher.Changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    return watcher.Log.GameEnded || ready(watcher.Log);
  }) && !watcher.Log.GameEnded;
}

bool WaitForFrameCount(int count, int timeoutMs) {
  return WaitForFrames(
      [count](const FrameLog& log) { return static_cast<int>(log.Frames.size()) >= count; },
      timeoutMs);
}

// Polls every 20 ms instead of waiting on Changed, because quiet is the absence of notifications.
// With no frame yet, lastTime is now, so an empty log never counts as quiet.
bool WaitForQuiet(int quietMs, int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    double lastTime = 0;
    {
      std::lock_guard<std::mutex> hold(TheWatcher().Lock);
      const FrameLog& log = TheWatcher().Log;
      if (log.GameEnded) {
        return false;
      }
      lastTime = log.Frames.empty() ? NowMs() : log.Frames.back().Time;
    }
    if (NowMs() - lastTime >= quietMs) {
      return true;
    }
    SleepMs(20);
  }
  return false;
}

bool LastFramesLookLike(const FrameLog& log, unsigned long long look, int frames) {
  const int count = static_cast<int>(log.Frames.size());
  if (count < frames) {
    return false;
  }
  // Compares only the Look hashes of the last `frames` records.
  for (int i = count - frames; i < count; ++i) {
    if (log.Frames[i].Look != look) {
      return false;
    }
  }
  return true;
}

unsigned long long WaitForStillPicture(int after, unsigned long long unlike, int frames,
                                       int timeoutMs) {
  unsigned long long look = 0;
  WaitForFrames(
      [&](const FrameLog& log) {
        const int count = static_cast<int>(log.Frames.size());
        const unsigned long long last = count == 0 ? 0 : log.Frames.back().Look;
        // With after = 100 and frames = 8, the log needs at least 108 frames, so the last eight
        // all come after frame 100; they must share one look that differs from unlike.
        look = count - after >= frames && last != unlike && LastFramesLookLike(log, last, frames)
                   ? last
                   : 0;
        return look != 0;
      },
      timeoutMs);
  // look is written only inside the predicate, under the lock; a game end short-circuits before
  // the predicate runs, so the result stays 0 unless a still picture was found.
  return look;
}

bool GameHasEnded() {
  std::lock_guard<std::mutex> hold(TheWatcher().Lock);
  return TheWatcher().Log.GameEnded;
}

// A WaitForAnyInput call is in progress exactly while more have begun than ended.
bool GameWaitsForInput(const FrameLog& log) { return log.InputWaitsBegun > log.InputWaitsEnded; }

void RequestShotAfterFrame(int frame, std::function<bool(const WindowFrame&)> accept) {
  std::lock_guard<std::mutex> hold(TheWatcher().Lock);
  // Replaces any earlier request, dropping an untaken shot. RunGameWithScript resets Log but not
  // Shot at the start of a run, so a request made before a run counts from that run's first
  // present.
  TheWatcher().Shot = ShotRequest{};
  TheWatcher().Shot.Pending = true;
  TheWatcher().Shot.Frame = frame;
  TheWatcher().Shot.Accept = std::move(accept);
}

bool TakeRequestedShot(Screenshot* shot, WindowFrame* at, int timeoutMs) {
  Watcher& watcher = TheWatcher();
  std::unique_lock<std::mutex> hold(watcher.Lock);
  const bool done = watcher.Changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    return watcher.Shot.Done || watcher.Log.GameEnded;
  });
  // On failure, Pending is cleared so a later present takes no unwanted shot; on success, Done is
  // cleared so the same shot is not returned twice.
  if (!done || !watcher.Shot.Done) {
    watcher.Shot.Pending = false;
    return false;
  }
  *shot = watcher.Shot.Shot;
  if (at != nullptr) {
    *at = watcher.Shot.At;
  }
  watcher.Shot.Done = false;
  return true;
}

void RequestClose() {
  TheWatcher().CloseRequested = true;
  // The game may be waiting for input, where nothing is presented; before SDL runs, the first
  // present pushes it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    PushQuit();
  }
}

// Log, CloseRequested and Window are reset per run; Shot is left so an earlier request holds. The
// driver thread runs the script. The guard polls every 50 ms and closes the game at the deadline.
// Both lambdas capture locals by reference, which stay alive until the joins.
int RunGameWithScript(const std::function<void()>& script, int deadlineMs, bool* timedOut) {
  *timedOut = false;
  Watcher& watcher = TheWatcher();
  {
    std::lock_guard<std::mutex> hold(watcher.Lock);
    watcher.Log = FrameLog{};
    watcher.CloseRequested = false;
    watcher.Window = 0;
  }
  std::atomic<bool> scriptDone{false};
  std::thread driver([&] {
    script();
    scriptDone = true;
  });
  std::thread guard([&] {
    const double deadline = NowMs() + deadlineMs;
    while (!scriptDone && NowMs() < deadline) {
      SleepMs(50);  // a last guard: the script's own waits end much sooner
    }
    if (!scriptDone) {
      *timedOut = true;
      RequestClose();
    }
  });
  const int exitCode = WinMain(nullptr, nullptr, nullptr, 0);
  {
    std::lock_guard<std::mutex> hold(watcher.Lock);
    // Setting GameEnded under the lock and notifying wakes every script wait, so the driver thread
    // can finish before it is joined.
    watcher.Log.GameEnded = true;
    watcher.Changed.notify_all();
  }
  driver.join();
  guard.join();
  std::lock_guard<std::mutex> hold(watcher.Lock);
  // Clears the shot request and the probe so that neither carries over into the next run.
  watcher.Shot = ShotRequest{};
  watcher.Probe = nullptr;
  return exitCode;
}

void SetFrameProbe(std::function<long()> probe) { TheWatcher().Probe = std::move(probe); }

// --- The X display. ---

namespace {

bool IsGameWindow(Display* display, Window window) {
  // Matches on the window's title string alone.
  return XWindowName(display, window) == "KUMORIN2013";
}

// A window can take the focus only once the server shows it, a moment after it is mapped.
void WaitUntilViewable(Display* display, Window window) {
  // Waits up to 30 s whatever the caller's own deadline, polling every 10 ms, and returns quietly
  // when time runs out.
  const double deadline = NowMs() + 30000;
  while (!XWindowIsShown(display, window) && NowMs() < deadline) {
    SleepMs(10);
  }
}

}  // namespace

unsigned long FindGameWindow(int timeoutMs) {
  // Each X call opens its own display connection and closes it before returning, so no Xlib
  // connection is shared between threads. Returns 0 without a display or when no match is found in
  // time.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return 0;
  }
  Window found = 0;
  const double deadline = NowMs() + timeoutMs;
  while (found == 0 && NowMs() < deadline) {
    found = FindTopLevelWindow(
        display, [display](unsigned long window) { return IsGameWindow(display, window); });
    if (found == 0) {
      SleepMs(20);
    }
  }
  XCloseDisplay(display);
  return found;
}

bool TakeScreenshot(unsigned long window, Screenshot* shot) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  // The size comes from the window itself; Compare rejects any size other than 640x480.
  const bool read = ReadWindowPixels(display, window, &shot->Width, &shot->Height, &shot->Pixels);
  XCloseDisplay(display);
  return read;
}

void FocusWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return;
  }
  FocusXWindow(display, window);
  XCloseDisplay(display);
}

void HideWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return;
  }
  XUnmapWindow(display, window);
  // XSync makes the server handle the unmap before the connection closes.
  XSync(display, False);
  XCloseDisplay(display);
}

void ShowWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return;
  }
  // Map, sync, wait until viewable, then focus: this order matters, because the focus cannot go to
  // a window the server does not yet show.
  XMapWindow(display, window);
  XSync(display, False);
  WaitUntilViewable(display, window);
  FocusXWindow(display, window);
  XCloseDisplay(display);
}

// The connection stays open for the thief's whole life, since X destroys a client's windows when
// its connection closes. Without a display, Handle stays 0 and the destructor does nothing.
FocusThief::FocusThief() {
  Display* display = XOpenDisplay(nullptr);
  Connection = display;
  if (display == nullptr) {
    return;
  }
  Handle = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 32, 32, 0, 0, 0);
  XMapWindow(display, Handle);
  XSync(display, False);
  WaitUntilViewable(display, Handle);
  FocusXWindow(display, Handle);
}

FocusThief::~FocusThief() {
  auto* display = static_cast<Display*>(Connection);
  if (display == nullptr) {
    return;
  }
  XDestroyWindow(display, Handle);
  XCloseDisplay(display);
}

void PressKey(const std::string& key, const FrameTest& ready) {
  // When ready is given, it is waited for with the default 30 s deadline; three further frames
  // always follow the key-up.
  RunXdotool("keydown " + key);
  if (ready != nullptr) {
    WaitForFrames(ready);
  } else {
    WaitForFrameCount(FramesSoFar() + 3);
  }
  RunXdotool("keyup " + key);
  WaitForFrameCount(FramesSoFar() + 3);
}

bool AnswerInputWait(const std::string& key) {
  // The count of ended waits is taken before the first press, and success means it has grown. Each
  // attempt holds the key for up to 2 s, with at most 15 attempts, and the loop stops once the
  // game has ended.
  const int ended = ReadFrameLog().InputWaitsEnded;
  const FrameTest answered = [ended](const FrameLog& log) { return log.InputWaitsEnded > ended; };
  // A press that reaches the game just before its wait looks at the keys counts as held from
  // before, and the wait then waits for it to be let go: let go and press again.
  for (int attempt = 0; attempt < 15 && !GameHasEnded(); ++attempt) {
    RunXdotool("keydown " + key);
    const bool done = WaitForFrames(answered, 2000);
    RunXdotool("keyup " + key);
    if (done) {
      return true;
    }
  }
  return false;
}

// --- Files. ---

namespace {

std::string MakeTemporaryFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp fills in the XXXXXX in place through the writable buffer from data(); an empty string
  // comes back on failure.
  return mkdtemp(pattern.data()) == nullptr ? std::string() : pattern;
}

}  // namespace

// fs::copy throws on failure. The working directory is process-wide, and XDG_RUNTIME_DIR points at
// the separate lock folder, so the lock file never shows in Files().
PlayFolder::PlayFolder() {
  Path = MakeTemporaryFolder("kumorin-play-");
  LockPath = MakeTemporaryFolder("kumorin-lock-");
  const fs::path source = SourceFolder();
  fs::copy(source / "image", fs::path(Path) / "image", fs::copy_options::recursive);
  fs::copy(source / "sound", fs::path(Path) / "sound", fs::copy_options::recursive);
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    fs::copy_file(source / "scores" / name, fs::path(Path) / name);
  }
  PreviousDirectory = fs::current_path();
  fs::current_path(Path);
  setenv("XDG_RUNTIME_DIR", LockPath.c_str(), 1);
}

PlayFolder::~PlayFolder() {
  // The old directory is restored first, so the working directory is not the one being removed.
  fs::current_path(PreviousDirectory);
  fs::remove_all(Path);
  fs::remove_all(LockPath);
}

std::vector<std::string> PlayFolder::Files() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Path)) {
    // Directories are listed too, not only files.
    names.push_back(fs::relative(entry.path(), Path).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<unsigned char> PlayFolder::Read(const std::string& name) const {
  std::ifstream file(fs::path(Path) / name, std::ios::binary);
  // An unopenable file gives an empty vector.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const RgbaImage& Asset(const std::string& name) {
  // Images are cached for the whole process, and std::map nodes never move, so the references stay
  // valid. A failed read is cached as an empty image, which Compose draws as nothing.
  static std::map<std::string, RgbaImage> images;
  auto found = images.find(name);
  if (found == images.end()) {
    RgbaImage image;
    ReadRgbaPng(SourceFolder() + "/image/" + name, &image);
    found = images.emplace(name, std::move(image)).first;
  }
  return found->second;
}

const RgbaImage& Digit(int digit) {
  static std::vector<RgbaImage> digits;
  if (digits.empty()) {
    for (int k = 0; k < 10; ++k) {
      // The ten digits sit side by side in cells of 16x32: digit 7 starts at left 112. digit must
      // be 0 to 9.
      digits.push_back(CutCell(Asset("number.png"), 16 * k, 0, 16, 32));
    }
  }
  return digits[digit];
}
