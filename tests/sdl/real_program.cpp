// Starting the real program from a test and watching it from outside, through X and its files.
#include "tests/sdl/real_program.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/sdl/x_windows.h"

namespace {

// Each wait here checks its condition and then sleeps this long, so a deadline is overshot by at
// most one poll plus the time of one check.
constexpr int PollMs = 20;

// Steady clock milliseconds, so deadlines do not move when the wall clock is set; only differences
// between these values carry meaning.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// In the child, between fork and exec.
void SetUpStreams(const ProgramStart& start, const std::string& errorPath) {
  // With the streams closed, the child execs with descriptors 0, 1 and 2 free, and nothing reaches
  // ErrorPath, so ErrorText stays empty for such a run.
  if (start.CloseStandardStreams) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    return;
  }
  const int input = open("/dev/null", O_RDONLY);
  // Truncated at each start so ErrorText shows only this run; one file takes both standard output
  // and standard error, so ErrorText holds the two mixed.
  const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(input, STDIN_FILENO);
  dup2(error, STDOUT_FILENO);
  dup2(error, STDERR_FILENO);
}

Display* DisplayOf(void* connection) { return static_cast<Display*>(connection); }

// X errors for a window that went away mid-call are expected here; they must not end the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// ErrorPath is built from errorFolder, which the struct declares before it, so the scratch folder
// already exists when PathOf is called.
RunningProgram::RunningProgram(const ProgramStart& start)
    : ErrorPath(errorFolder.PathOf("stderr")) {
  const std::string program = ProgramPath();
  // If fork fails, Pid stays negative: the destructor then kills nothing and WaitForExit reports
  // "running" until its deadline.
  Pid = fork();
  if (Pid == 0) {
    if (chdir(start.Folder.c_str()) != 0) {
      // 126 for a failed chdir and 127 for a failed exec let a test tell these apart through
      // WaitForExit from the game's own exits, which the tests expect as "0" or "255".
      _exit(126);
    }
    // Applied in order with overwrite, so a later entry for the same name wins; a test relies on
    // this when it appends a second XDG_RUNTIME_DIR after the one Places::Start sets.
    for (const auto& variable : start.Variables) {
      if (variable.second == nullptr) {
        unsetenv(variable.first.c_str());
      } else {
        setenv(variable.first.c_str(), variable.second, 1);
      }
    }
    SetUpStreams(start, ErrorPath);
    // The full path serves as both the file to run and argv[0], with no other arguments.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

// Kills only a child that WaitForExit has not yet reaped; the waitpid reaps it so it does not
// linger after the test.
RunningProgram::~RunningProgram() {
  if (Pid > 0 && !Ended) {
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
}

std::string RunningProgram::WaitForExit(int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    // WNOHANG makes this a poll; Ended then keeps the destructor from signalling the pid.
    if (Pid > 0 && waitpid(Pid, &status, WNOHANG) == Pid) {
      Ended = true;
      // For example, an exit(255) gives "255" and a death by SIGSEGV gives "signal 11".
      return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status));
    }
    // With timeoutMs 0 the child is checked once, which is how a test asks whether it is still
    // running without waiting.
    if (NowMs() >= deadline) {
      return "running";
    }
    Sleep(PollMs);
  }
}

// The file is read afresh on each call, so the result grows as the child writes; it is empty if
// the file does not exist.
std::string RunningProgram::ErrorText() const {
  std::ifstream file(ErrorPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool RunningProgram::WaitForErrorText(const std::string& text, int timeoutMs) const {
  const double deadline = NowMs() + timeoutMs;
  // The whole file is searched on each check, so text written in several pieces is found once its
  // last piece lands.
  while (ErrorText().find(text) == std::string::npos) {
    if (NowMs() >= deadline) {
      return false;
    }
    Sleep(PollMs);
  }
  return true;
}

TestDisplay::TestDisplay() {
  // Uses the display that DISPLAY names; if that fails, Connection stays null, and WaitForWindow,
  // Picture, Focus and Close then return 0, return an empty picture or do nothing.
  Connection = XOpenDisplay(nullptr);
  // Xlib keeps one error handler for the whole process, so this covers every connection the test
  // process opens.
  XSetErrorHandler(IgnoreXError);
}

TestDisplay::~TestDisplay() {
  if (Connection != nullptr) {
    XCloseDisplay(DisplayOf(Connection));
  }
}

unsigned long TestDisplay::WaitForWindow(const std::function<bool(const std::string&)>& named,
                                         int timeoutMs) {
  Display* display = DisplayOf(Connection);
  const double deadline = NowMs() + timeoutMs;
  // The tree is searched again on each poll, because the window may become mapped or get its name
  // between polls.
  while (display != nullptr) {
    const Window found = FindTopLevelWindow(display, [&](unsigned long window) {
      return XWindowIsShown(display, window) && named(XWindowName(display, window));
    });
    // A window found on the check made at the deadline is still returned.
    if (found != 0 || NowMs() >= deadline) {
      return found;
    }
    Sleep(PollMs);
  }
  return 0;
}

WindowPicture TestDisplay::Picture(unsigned long window) {
  WindowPicture picture;
  // A failed read gives an empty 0 by 0 picture, which the tests' ready checks treat as not yet
  // shown.
  if (Connection == nullptr ||
      !ReadWindowPixels(Connection, window, &picture.Width, &picture.Height, &picture.Pixels)) {
    return WindowPicture{};
  }
  return picture;
}

WindowPicture TestDisplay::WaitForPicture(unsigned long window,
                                          const std::function<bool(const WindowPicture&)>& ready,
                                          int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  WindowPicture picture = Picture(window);
  // ready is checked before the deadline is, so at least one picture is taken, and the last one is
  // returned even when it never satisfies ready.
  while (!ready(picture) && NowMs() < deadline) {
    Sleep(PollMs);
    picture = Picture(window);
  }
  return picture;
}

void TestDisplay::Focus(unsigned long window) {
  if (Connection != nullptr) {
    FocusXWindow(Connection, window);
  }
}

bool TestDisplay::HoldKeyUntilPictureChanges(unsigned long window, const std::string& key,
                                             int timeoutMs) {
  // Taken before the key goes down, so any change after that counts, whether or not the key caused
  // it.
  const WindowPicture before = Picture(window);
  std::system(("xdotool keydown " + key).c_str());
  const WindowPicture after = WaitForPicture(
      window, [&](const WindowPicture& now) { return !(now == before); }, timeoutMs);
  // Released whether or not the picture changed, so no key stays held after the call.
  std::system(("xdotool keyup " + key).c_str());
  // after is the last picture taken, so a change seen on the final check still counts.
  return !(after == before);
}

void TestDisplay::Close(unsigned long window) {
  Display* display = DisplayOf(Connection);
  if (display == nullptr) {
    return;
  }
  XEvent event{};
  // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW, so the program takes its normal close path;
  // the tests then expect exit code 0.
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // XSync pushes the event to the server before the caller goes on to wait for the exit.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

// Both values are compile-time definitions supplied by the build.
std::string SourceFolder() { return KUMORIN_SOURCE_DIR; }

std::string ProgramPath() { return KUMORIN_PROGRAM; }
