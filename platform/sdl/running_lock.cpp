// An advisory file lock, named after the window caption, held for as long as the program runs.
#include "platform/sdl/running_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

std::string LockFolder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* folder = std::getenv(name);
    if (folder != nullptr && folder[0] != '\0') {
      return folder;
    }
  }
  return "/tmp";
}

// A caption may hold any character; only '/' cannot stand in a file name.
std::string FileNameOf(const char* caption) {
  std::string name = (caption == nullptr || caption[0] == '\0') ? "kumorin" : caption;
  for (char& c : name) {
    if (c == '/') {
      c = '_';
    }
  }
  return name + ".lock";
}

}  // namespace

std::string RunningLockPath(const char* caption) {
  return LockFolder() + "/" + FileNameOf(caption);
}

int TakeRunningLock(const char* caption) {
  const std::string path = RunningLockPath(caption);
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return RunningLockUnavailable;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(descriptor);
    return heldElsewhere ? RunningLockHeldElsewhere : RunningLockUnavailable;
  }
  return descriptor;
}

void ReleaseRunningLock(int descriptor) {
  if (descriptor >= 0) {
    flock(descriptor, LOCK_UN);
    close(descriptor);
  }
}
