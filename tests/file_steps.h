// Steps of the file layer that a test can watch, break or race with, each with the file it is for.
#ifndef KUMORIN_TESTS_FILE_STEPS_H
#define KUMORIN_TESTS_FILE_STEPS_H

#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

enum FileStep {
  StepOpen,
  StepLock,
  StepRead,
  StepWrite,
  StepSize,
  StepCut,
  StepClose,
  StepLeadsTo,
  FileStepCount
};

extern const char* const FileStepNames[FileStepCount];

// Installs itself in front of the real file calls for as long as it lives. Before runs ahead of
// every call with the step, the path of the file it works on (the one it was opened by) and, for an
// open, its access; when Before gives false the step fails the way the system would fail it (a
// denied open, a lock, read, write, size or cut that fails, a close that reports an error after
// closing, a name that no longer leads to the file) without the real call being made, except for
// the close, which still closes.
struct FileStepHook {
  std::function<bool(FileStep step, const std::string& path, int access)> Before;
  // Every step taken, as "step path", in order.
  std::vector<std::string> Taken;

  FileStepHook();
  ~FileStepHook();
  FileStepHook(const FileStepHook&) = delete;
  FileStepHook& operator=(const FileStepHook&) = delete;
};

#endif
