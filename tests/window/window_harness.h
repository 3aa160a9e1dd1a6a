// Runs the real game in a real window and watches it: every present, screenshots, keys, focus.
#ifndef KUMORIN_TESTS_WINDOW_WINDOW_HARNESS_H
#define KUMORIN_TESTS_WINDOW_WINDOW_HARNESS_H

#include <functional>
#include <string>
#include <vector>

#include "game/board.h"
#include "tests/window/picture_composer.h"

double NowMs();
void SleepMs(int milliseconds);

// What the game had shown when it presented one frame.
struct WindowFrame {
  double Time = 0;              // NowMs() right after the present
  long long RedSum = 0;         // the red channel summed over a sparse grid of the back screen
  unsigned long long Look = 0;  // a hash of the whole back screen: equal pictures, equal looks
  long Probe = 0;               // what the probe read right after the present (see SetFrameProbe)
  int BoardCells[BoardRows][BoardColumns] = {};
  FallingPieceState Piece{};
};

// A copy of everything seen so far, taken under the watcher's lock.
struct FrameLog {
  std::vector<WindowFrame> Frames;
  int InputWaitsBegun = 0;  // calls of WaitForAnyInput so far
  int InputWaitsEnded = 0;  // of which returned
  bool GameEnded = false;
};
using FrameTest = std::function<bool(const FrameLog&)>;
FrameLog ReadFrameLog();
int FramesSoFar();
// The last frame presented, or an empty record before the first.
WindowFrame LastFrame();

// Waits until the test holds for the log or the game has ended; false at the deadline or once it
// ended. The deadlines of these waits are last guards only, long enough for a loaded machine.
bool WaitForFrames(const FrameTest& ready, int timeoutMs = 30000);
// Waits until frame number count (1 for the first) has been presented.
bool WaitForFrameCount(int count, int timeoutMs = 30000);
// Waits until no frame has been presented for quietMs; false at the deadline or once it ended.
bool WaitForQuiet(int quietMs, int timeoutMs = 30000);
// Waits until the last `frames` frames, all presented after frame `after`, look alike and unlike
// `unlike`: a screen that stands still, such as a menu waiting for its keys. Its look, or 0.
unsigned long long WaitForStillPicture(int after, unsigned long long unlike, int frames = 8,
                                       int timeoutMs = 30000);
// True when the last `frames` frames all have this look.
bool LastFramesLookLike(const FrameLog& log, unsigned long long look, int frames = 8);
bool GameHasEnded();
bool GameWaitsForInput(const FrameLog& log);

// Asks for a screenshot of the window right after the next present whose number (1 for the
// first) is at least frame and for which accept holds; TakeRequestedShot waits for it. A request
// made before RunGameWithScript holds for its first frames.
void RequestShotAfterFrame(int frame, std::function<bool(const WindowFrame&)> accept = nullptr);
bool TakeRequestedShot(Screenshot* shot, WindowFrame* at, int timeoutMs = 30000);
// Asks the game to end: its next present closes the window.
void RequestClose();

// Has every frame record what the probe reads right after its present, for this run.
void SetFrameProbe(std::function<long()> probe);

// Runs WinMain on this thread and script on another; returns WinMain's exit code. The script is
// given until deadlineMs to finish, after which the window is closed for it and timedOut is set.
int RunGameWithScript(const std::function<void()>& script, int deadlineMs, bool* timedOut);

// --- The X display. ---

unsigned long FindGameWindow(int timeoutMs);
bool TakeScreenshot(unsigned long window, Screenshot* shot);
void FocusWindow(unsigned long window);
// Takes the window off the screen, as a window manager does when it minimises one, and back.
void HideWindow(unsigned long window);
void ShowWindow(unsigned long window);

// A small window of another client that takes the keyboard focus while it exists.
struct FocusThief {
  FocusThief();
  ~FocusThief();
  void* Connection = nullptr;
  unsigned long Handle = 0;
};

// Holds the key (an xdotool key name) until the game has presented three frames with it down and
// then lets it go until it has presented three more, so that every frame loop reads it once as
// pressed and once as let go, however slow the frames come; ready, when given, decides instead when
// the key has been held long enough.
void PressKey(const std::string& key, const FrameTest& ready = nullptr);
// Presses the key for a game that waits for any input, and holds it until that wait has returned.
bool AnswerInputWait(const std::string& key);

// --- Files. ---

// A fresh play folder holding the shipped images, sounds and default score files, made the
// working directory until the object goes; the running-copy lock goes to a folder of its own.
struct PlayFolder {
  PlayFolder();
  ~PlayFolder();
  std::vector<std::string> Files() const;  // every file under the folder, relative, sorted
  std::vector<unsigned char> Read(const std::string& name) const;
  std::string Path;
  std::string LockPath;
  std::string PreviousDirectory;
};

// The game's assets as the reference compositor reads them.
const RgbaImage& Asset(const std::string& name);
const RgbaImage& Digit(int digit);

#endif
