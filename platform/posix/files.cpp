// The file layer on POSIX descriptors: open without blocking, fstat, flock, pread, pwrite,
// ftruncate.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int MostLinks = 40;
constexpr long LockRetryNs = 2000000;

int FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileMissing;
    case EISDIR:
    case ENXIO:
    case ENODEV:
      return FileNotRegular;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return FileDenied;
    default:
      return FileOtherError;
  }
}

int Fail(FileInfo* info, int failure) {
  if (info != nullptr) {
    info->Failure = failure;
  }
  return -1;
}

void CloseQuietly(int fd) {
  if (fd >= 0) {
    close(fd);
  }
}

// A FIFO opened for reading with no writer, or a device, would block the open for good: O_NONBLOCK
// lets it return, and what it opened is then looked at before anything is read or written.
int OpenFlags(int access) {
  return (access == FileReadWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

// Keeps the file only when it is a regular one; fills info from what was opened.
int KeepRegular(int fd, FileInfo* info) {
  struct stat status;
  if (fstat(fd, &status) != 0) {
    int error = errno;
    close(fd);
    return Fail(info, FailureOf(error));
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    return Fail(info, FileNotRegular);
  }
  if (info != nullptr) {
    info->Failure = FileOpened;
    info->Device = status.st_dev;
    info->Inode = status.st_ino;
  }
  return fd;
}

std::deque<std::string> PartsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::string::size_type start = 0;
  while (start <= path.size()) {
    std::string::size_type end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// The kernel's rule for links in sticky folders, applied in every folder: a link is followed when
// the user owns it, or the folder's owner does, who could have put anything there anyway; root's
// links are the administrator's.
bool TrustedLink(const struct stat& link, int folder) {
  struct stat holder;
  if (fstat(folder, &holder) != 0) {
    return false;
  }
  return link.st_uid == geteuid() || link.st_uid == holder.st_uid || link.st_uid == 0;
}

std::string LinkTarget(int link) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t length = readlinkat(link, "", &target[0], target.size());
    if (length < 0) {
      return "";
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

int OpenFolder(const char* path) { return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC); }

// Walks the path one name at a time from the working folder, following only trusted links, each
// link read from the same node whose owner was checked. Opens the last name with lastFlags, never
// following it; -1 with the failure in info otherwise.
int WalkTrusted(const char* path, int lastFlags, FileInfo* info) {
  std::deque<std::string> parts = PartsOf(path);
  if (parts.empty()) {
    return Fail(info, FileMissing);
  }
  int folder = OpenFolder(path[0] == '/' ? "/" : ".");
  if (folder < 0) {
    return Fail(info, FailureOf(errno));
  }
  int linksFollowed = 0;
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    int node = openat(folder, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    if (node < 0 || fstat(node, &status) != 0) {
      int error = errno;
      CloseQuietly(node);
      close(folder);
      return Fail(info, FailureOf(error));
    }
    if (S_ISLNK(status.st_mode)) {
      bool trusted = TrustedLink(status, folder);
      std::string target = trusted ? LinkTarget(node) : "";
      close(node);
      if (!trusted || target.empty() || ++linksFollowed > MostLinks) {
        close(folder);
        return Fail(info, trusted ? FileOtherError : FileLinkRefused);
      }
      std::deque<std::string> targetParts = PartsOf(target);
      parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
      if (target[0] == '/') {
        close(folder);
        folder = OpenFolder("/");
        if (folder < 0) {
          return Fail(info, FailureOf(errno));
        }
      }
      continue;
    }
    if (!parts.empty()) {
      close(folder);
      folder = node;
      if (!S_ISDIR(status.st_mode)) {
        close(folder);
        return Fail(info, FileMissing);
      }
      continue;
    }
    close(node);
    // Should the name have become a link since it was looked at, O_NOFOLLOW refuses it.
    int fd = openat(folder, part.c_str(), lastFlags | O_NOFOLLOW);
    int error = errno;
    close(folder);
    if (fd < 0) {
      return Fail(info, error == ELOOP ? FileLinkRefused : FailureOf(error));
    }
    return fd;
  }
  close(folder);
  return Fail(info, FileMissing);
}

int OpenRegular(const char* path, int access, int links, FileInfo* info) {
  if (path == nullptr) {
    return Fail(info, FileMissing);
  }
  int fd = links == FileLinksTrusted ? WalkTrusted(path, OpenFlags(access), info)
                                     : open(path, OpenFlags(access));
  if (fd < 0) {
    return links == FileLinksTrusted ? -1 : Fail(info, FailureOf(errno));
  }
  return KeepRegular(fd, info);
}

long long MonotonicNs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A save holds its lock for microseconds, so a short wait between tries is enough, and a holder
// that never lets go costs at most waitMs.
int LockExclusive(int file, int waitMs) {
  const long long deadline = MonotonicNs() + static_cast<long long>(waitMs) * 1000000LL;
  for (;;) {
    if (flock(file, LOCK_EX | LOCK_NB) == 0) {
      return 0;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return -1;
    }
    if (MonotonicNs() >= deadline) {
      return 1;
    }
    timespec pause = {0, LockRetryNs};
    nanosleep(&pause, nullptr);
  }
}

long long ReadAt(int file, void* bytes, std::size_t size, long long offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = pread(file, static_cast<char*>(bytes) + done, size - done,
                        static_cast<off_t>(offset + static_cast<long long>(done)));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

int WriteAt(int file, const void* bytes, std::size_t size, long long offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t put = pwrite(file, static_cast<const char*>(bytes) + done, size - done,
                         static_cast<off_t>(offset + static_cast<long long>(done)));
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

long long SizeOf(int file) {
  struct stat status;
  return fstat(file, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

int CutTo(int file, long long size) { return ftruncate(file, static_cast<off_t>(size)); }

// The descriptor is gone whatever close reports, so it is never closed twice.
int CloseFile(int file) { return close(file) == 0 ? 0 : -1; }

int StillLeadsTo(const char* path, int links, const FileInfo* info) {
  if (path == nullptr || info == nullptr) {
    return 0;
  }
  struct stat status;
  if (links == FileLinksTrusted) {
    int node = WalkTrusted(path, O_PATH | O_CLOEXEC, nullptr);
    bool looked = node >= 0 && fstat(node, &status) == 0;
    CloseQuietly(node);
    if (!looked) {
      return 0;
    }
  } else if (stat(path, &status) != 0) {
    return 0;
  }
  return S_ISREG(status.st_mode) && status.st_dev == info->Device && status.st_ino == info->Inode;
}

}  // namespace

FileCalls Files = {OpenRegular, LockExclusive, ReadAt,    WriteAt,
                   SizeOf,      CutTo,         CloseFile, StillLeadsTo};
