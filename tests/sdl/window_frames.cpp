// Watches another program's window through the X damage extension, which reports every picture the
// program puts into it, black or not: waits for a number of presents, or for presents to stop.
// Usage: kumorin_window_frames WINDOW presents COUNT TIMEOUT_MS
//        kumorin_window_frames WINDOW quiet QUIET_MS TIMEOUT_MS
// Exits 0 once that is seen, 1 at the time-out, 2 on wrong use or without the extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A window that goes away while it is watched simply shows nothing more.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[2], "presents") != 0 && std::strcmp(argv[2], "quiet") != 0)) {
    std::fprintf(stderr, "usage: %s WINDOW presents COUNT|quiet QUIET_MS TIMEOUT_MS\n", argv[0]);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const bool waitForQuiet = std::strcmp(argv[2], "quiet") == 0;
  const long wanted = std::strtol(argv[3], nullptr, 10);
  const double deadline = NowMs() + std::strtol(argv[4], nullptr, 10);
  Display* display = XOpenDisplay(nullptr);
  int eventBase = 0;
  int errorBase = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "no X display with the damage extension\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  // Reported once whenever the damage goes from none to some; taking it away each time re-arms it.
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  long presents = 0;
  double lastPresent = NowMs();
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  while (NowMs() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == eventBase + XDamageNotify) {
        ++presents;
        lastPresent = NowMs();
        XDamageSubtract(display, damage, None, None);
      }
    }
    XFlush(display);
    if (waitForQuiet ? NowMs() - lastPresent >= wanted : presents >= wanted) {
      XCloseDisplay(display);
      return 0;
    }
    poll(&connection, 1, 10);
  }
  std::fprintf(stderr, "%s: %ld presents, the last %.0f ms ago\n", argv[2], presents,
               NowMs() - lastPresent);
  XCloseDisplay(display);
  return 1;
}
