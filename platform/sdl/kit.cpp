// The kit's start and end: the running-copy check, the order in which its parts open and close,
// and the warning box.
#include "platform/kit.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/asset_lines.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/kit_state.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/utf8_locale.h"

namespace {

// False, with the lock named on standard error, when another copy is running.
bool TakeLockUnlessHeld(Kit* kit) {
  // The caption names the lock, so copies of the game find each other only when SetWindowCaption
  // has set it before StartKit. A lock that cannot be made at all only warns, naming the first and
  // last paths tried, and the start goes on.
  const char* caption = kit->Settings.Caption.c_str();
  kit->Lock = TakeRunningLock(caption);
  if (kit->Lock.Status == RunningLockHeldElsewhere) {
    TellPlayer(*kit, "another copy is already running (it holds the lock " + kit->Lock.Path + ")");
    return false;
  }
  if (kit->Lock.Status == RunningLockUnavailable) {
    const std::vector<std::string> tried = RunningLockPaths(caption);
    TellPlayer(*kit, "no lock file could be made (tried " + tried.front() + " to " + tried.back() +
                         "); starting without the check for another copy");
  }
  return true;
}

// Closes audio, input and video before SDL_Quit, and releases the lock last. Clearing the checked
// folders lets a later start warn about missing folders again, and clearing Started lets StartKit
// run again.
void ReleaseEverything(Kit* kit) {
  CloseAudio(&kit->Audio);
  kit->CheckedAssetFolders.clear();
  CloseInput(&kit->Input);
  CloseVideo(&kit->Video);
  SDL_Quit();
  ReleaseRunningLock(&kit->Lock);
  kit->Started = false;
}

}  // namespace

Kit& TheKit() {
  static Kit kit;
  return kit;
}

void TellPlayer(const Kit& kit, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kit.Settings.Caption.c_str(), line.c_str());
}

bool RefuseWithSdlError(const Kit& kit, const char* what) {
  TellPlayer(kit, std::string(what) + ": " + SDL_GetError());
  return false;
}

void SayWhenAssetFolderIsMissing(Kit* kit, const char* path) {
  const std::string line = MissingAssetFolderLine(path, &kit->CheckedAssetFolders);
  if (!line.empty()) {
    TellPlayer(*kit, line);
  }
}

void SayWhenAssetIsNotRegular(const Kit& kit, const char* path, FileBytesResult read) {
  if (read == FileBytesNotRegular) {
    TellPlayer(kit, NotRegularAssetLine(path));
  }
}

int SetLogFileEnabled(int) { return 0; }

// A second start while started fails at once. The lock is taken before Started is set, so a
// refused lock leaves nothing to release; a failed video or window releases everything, lock
// included. The results of StartInput and OpenAudio are not checked here, so neither fails the
// start.
int StartKit(void) {
  Kit& kit = TheKit();
  if (kit.Started) {
    return -1;
  }
  if (!TakeLockUnlessHeld(&kit)) {
    return -1;
  }
  kit.Started = true;
  const bool wantsHardware = WantsHardwareRenderer();
  if (!StartVideo(kit) || !OpenWindowAndRenderer(&kit, wantsHardware)) {
    ReleaseEverything(&kit);
    return -1;
  }
  StartInput(&kit);
  OpenAudio(&kit.Audio);
  SeedRandomFromClock();
  FillPicture(&kit.Video.BackScreen, PackPixel(0, 0, 0, 255));
  return 0;
}

int ShutDownKit(void) {
  ReleaseEverything(&TheKit());
  return 0;
}

// Standard error gets the text first, so it stays on record even when no box can be shown; null
// strings become empty ones.
int MessageBoxA(void*, const char* text, const char* caption, unsigned int) {
  const char* shownText = text == nullptr ? "" : text;
  const char* shownCaption = caption == nullptr ? "" : caption;
  std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
  // SDL's X11 box takes its locale from the environment and leaves out every character that the
  // locale's character type cannot hold.
  const LentLocale lent = LendUtf8Locale();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, shownCaption, shownText, nullptr);
  PutBackLocale(lent);
  return 1;
}
