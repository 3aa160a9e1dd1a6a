// An advisory file lock, named after the window caption, held for as long as the program runs.
#include "platform/sdl/running_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Other users share the temporary folder and may have taken a name of ours with a file or link of
// their own. Every copy then tries the same next names in the same order, so the copies still
// meet on one lock; someone who takes all of them can only switch the check off, never block us.
constexpr int TemporaryLockNames = 8;

enum LockAttempt { AttemptTaken, AttemptHeldElsewhere, AttemptUnusable };

const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// A caption may hold any character; only '/' cannot stand in a file name.
std::string BaseNameOf(const char* caption) {
  std::string name = (caption == nullptr || caption[0] == '\0') ? "kumorin" : caption;
  for (char& c : name) {
    if (c == '/') {
      c = '_';
    }
  }
  return name;
}

bool IsOwnPlainFile(int descriptor) {
  struct stat info;
  return fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
         info.st_nlink == 1;
}

LockAttempt TryLockFile(const std::string& path, int* descriptor) {
  // No link is followed and no pipe waited on; reading is all that flock needs.
  const int opened =
      open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (opened < 0) {
    return AttemptUnusable;
  }
  if (!IsOwnPlainFile(opened)) {
    close(opened);
    return AttemptUnusable;
  }
  if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(opened);
    return heldElsewhere ? AttemptHeldElsewhere : AttemptUnusable;
  }
  *descriptor = opened;
  return AttemptTaken;
}

}  // namespace

std::vector<std::string> RunningLockPaths(const char* caption) {
  const std::string name = BaseNameOf(caption);
  std::vector<std::string> paths;
  if (const char* runtime = NonEmptyVariable("XDG_RUNTIME_DIR")) {
    paths.push_back(std::string(runtime) + "/" + name + ".lock");
  }
  const char* temporary = NonEmptyVariable("TMPDIR");
  const std::string userName = std::string(temporary != nullptr ? temporary : "/tmp") + "/" + name +
                               "-" + std::to_string(geteuid());
  paths.push_back(userName + ".lock");
  for (int next = 2; next <= TemporaryLockNames; ++next) {
    paths.push_back(userName + "-" + std::to_string(next) + ".lock");
  }
  return paths;
}

RunningLock TakeRunningLock(const char* caption) {
  RunningLock lock;
  for (const std::string& path : RunningLockPaths(caption)) {
    const LockAttempt attempt = TryLockFile(path, &lock.Descriptor);
    if (attempt != AttemptUnusable) {
      lock.Status = attempt == AttemptTaken ? RunningLockTaken : RunningLockHeldElsewhere;
      lock.Path = path;
      return lock;
    }
  }
  return lock;
}

void ReleaseRunningLock(RunningLock* lock) {
  if (lock->Descriptor >= 0) {
    flock(lock->Descriptor, LOCK_UN);
    close(lock->Descriptor);
  }
  *lock = RunningLock{};
}
