// The real program run by a test: its folder, environment and streams, its exit and its windows.
#ifndef KUMORIN_TESTS_SDL_REAL_PROGRAM_H
#define KUMORIN_TESTS_SDL_REAL_PROGRAM_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/sdl/test_files.h"

// How to start the program: in which folder, with which variables changed (a null value unsets
// one), and with its standard streams closed or going to files.
struct ProgramStart {
  std::string Folder;
  std::vector<std::pair<std::string, const char*>> Variables;
  bool CloseStandardStreams = false;
};

// A running copy of the program; it is killed if it still runs when the object goes.
struct RunningProgram {
  explicit RunningProgram(const ProgramStart& start);
  ~RunningProgram();
  // The exit code, or "running" when the program has not ended within timeoutMs.
  std::string WaitForExit(int timeoutMs);
  // What the program has written to standard error so far.
  std::string ErrorText() const;
  // Waits until the standard error holds text; false at the deadline.
  bool WaitForErrorText(const std::string& text, int timeoutMs) const;
  ScratchFolder errorFolder;
  std::string ErrorPath;
  pid_t Pid = -1;
  bool Ended = false;
};

// A window's picture as 0xRRGGBB pixels, row by row.
struct WindowPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  bool operator==(const WindowPicture& other) const {
    return Width == other.Width && Height == other.Height && Pixels == other.Pixels;
  }
};

// The X display of the test; DISPLAY names it.
struct TestDisplay {
  TestDisplay();
  ~TestDisplay();
  // The first shown top-level window whose WM_NAME bytes satisfy the test, or 0 at the deadline.
  unsigned long WaitForWindow(const std::function<bool(const std::string&)>& named, int timeoutMs);
  WindowPicture Picture(unsigned long window);
  // Waits until the window's picture satisfies the test; the last picture taken.
  WindowPicture WaitForPicture(unsigned long window,
                               const std::function<bool(const WindowPicture&)>& ready,
                               int timeoutMs);
  void Focus(unsigned long window);
  // Holds the key (an xdotool key name) until the window's picture changes; false if it never does.
  bool HoldKeyUntilPictureChanges(unsigned long window, const std::string& key, int timeoutMs);
  // Asks the window to close, as a window manager does for the close box.
  void Close(unsigned long window);
  void* Connection = nullptr;
};

// The repository and the program under test, as the build names them.
std::string SourceFolder();
std::string ProgramPath();

#endif
