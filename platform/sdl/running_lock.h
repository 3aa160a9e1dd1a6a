// The lock that keeps a second copy of the program from starting.
#ifndef KUMORIN_PLATFORM_SDL_RUNNING_LOCK_H
#define KUMORIN_PLATFORM_SDL_RUNNING_LOCK_H

#include <string>

constexpr int RunningLockHeldElsewhere = -1;
constexpr int RunningLockUnavailable = -2;

// The lock file for a caption: in XDG_RUNTIME_DIR, else TMPDIR, else /tmp.
std::string RunningLockPath(const char* caption);
// Locks the caption's file: a descriptor to keep, RunningLockHeldElsewhere when another copy
// holds it, or RunningLockUnavailable when no lock file can be made (the check is then skipped).
int TakeRunningLock(const char* caption);
void ReleaseRunningLock(int descriptor);

#endif
