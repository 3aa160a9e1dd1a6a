// The lock that keeps a second copy of the program from starting.
#ifndef KUMORIN_PLATFORM_SDL_RUNNING_LOCK_H
#define KUMORIN_PLATFORM_SDL_RUNNING_LOCK_H

#include <string>
#include <vector>

enum RunningLockStatus { RunningLockTaken, RunningLockHeldElsewhere, RunningLockUnavailable };

struct RunningLock {
  RunningLockStatus Status = RunningLockUnavailable;
  int Descriptor = -1;  // kept open while taken
  std::string Path;     // the lock taken or held elsewhere; empty when unavailable
};

// The lock files a caption may use, in the order every copy tries them: one in XDG_RUNTIME_DIR,
// then a few in the temporary folder (TMPDIR, else /tmp), named with the user's id there.
std::vector<std::string> RunningLockPaths(const char* caption);
// Takes the first of those files that is the user's own (never through a link) and not held; stops
// at the first that another copy holds. Unavailable when none can be used: the check is skipped.
RunningLock TakeRunningLock(const char* caption);
void ReleaseRunningLock(RunningLock* lock);

#endif
