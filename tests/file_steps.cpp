// The file layer's steps behind a hook that tests install, with the path each open file came from.
#include "tests/file_steps.h"

#include <cerrno>
#include <map>

// Indexed by FileStep, so each entry in Taken reads as this name, a space, then the path, for
// example "read scoredataF.dat".
const char* const FileStepNames[FileStepCount] = {"open", "lock", "read",  "write",
                                                  "size", "cut",  "close", "leads to"};

namespace {

// Active is the live hook, which Allow reads; Real holds the file calls that were installed before
// it, which each hooked step calls when allowed.
FileStepHook* Active = nullptr;
FileCalls Real;
// Maps each handle from a successful hooked open to its path; a handle opened any other way
// reports as "".
std::map<int, std::string> PathOf;

// Records the step before asking Before, so denied steps still show in Taken; with no Before set,
// every step goes ahead.
bool Allow(FileStep step, const std::string& path, int access = -1) {
  Active->Taken.push_back(std::string(FileStepNames[step]) + " " + path);
  return !Active->Before || Active->Before(step, path, access);
}

std::string PathOfFile(int file) {
  auto found = PathOf.find(file);
  return found == PathOf.end() ? "" : found->second;
}

int HookedOpen(const char* path, int access, int links, FileInfo* info) {
  std::string name = path != nullptr ? path : "";
  if (!Allow(StepOpen, name, access)) {
    if (info != nullptr) {
      info->Failure = FileDenied;
    }
    errno = EACCES;
    return -1;
  }
  int file = Real.Open(path, access, links, info);
  if (file >= 0) {
    PathOf[file] = name;
  }
  return file;
}

int HookedLock(int file, int waitMs) {
  if (!Allow(StepLock, PathOfFile(file))) {
    errno = ENOLCK;
    return -1;
  }
  return Real.Lock(file, waitMs);
}

long long HookedRead(int file, void* bytes, std::size_t size, long long offset) {
  if (!Allow(StepRead, PathOfFile(file))) {
    errno = EIO;
    return -1;
  }
  return Real.Read(file, bytes, size, offset);
}

int HookedWrite(int file, const void* bytes, std::size_t size, long long offset) {
  if (!Allow(StepWrite, PathOfFile(file))) {
    errno = ENOSPC;
    return -1;
  }
  return Real.Write(file, bytes, size, offset);
}

long long HookedSize(int file) {
  if (!Allow(StepSize, PathOfFile(file))) {
    errno = EIO;
    return -1;
  }
  return Real.Size(file);
}

int HookedCut(int file, long long size) {
  if (!Allow(StepCut, PathOfFile(file))) {
    errno = EPERM;
    return -1;
  }
  return Real.Cut(file, size);
}

int HookedClose(int file) {
  // The mapping is dropped and the file really closed before a denial is reported, so a failed
  // close still frees the handle.
  bool allowed = Allow(StepClose, PathOfFile(file));
  PathOf.erase(file);
  int result = Real.Close(file);
  if (!allowed) {
    errno = EIO;
    return -1;
  }
  return result;
}

int HookedLeadsTo(const char* path, int links, const FileInfo* info) {
  if (!Allow(StepLeadsTo, path != nullptr ? path : "")) {
    // A denied step answers 0, as if the name no longer leads to the file.
    return 0;
  }
  return Real.LeadsTo(path, links, info);
}

}  // namespace

FileStepHook::FileStepHook() {
  // Real must be saved before Files is replaced, or the hooked steps would call themselves.
  Real = Files;
  Active = this;
  Files = {HookedOpen, HookedLock, HookedRead,  HookedWrite,
           HookedSize, HookedCut,  HookedClose, HookedLeadsTo};
}

FileStepHook::~FileStepHook() {
  Files = Real;
  Active = nullptr;
  // Clearing the paths stops a handle number reused later from showing this hook's path.
  PathOf.clear();
}
