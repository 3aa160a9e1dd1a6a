// Whole asset files read through the file layer: the size limit, and every failed step.
#include "platform/sdl/file_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/file_steps.h"
#include "tests/sdl/test_files.h"

namespace {

std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  return bytes;
}

// Sizes around the 64 KiB chunks the file is read in, each read at its own size as the limit and
// at one byte less.
TEST(FileBytes, ReadsWholeFilesUpToTheLimitAndRefusesOneBytePast) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("asset");
  for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 131072u, 200000u}) {
    const std::vector<std::uint8_t> contents = Counting(size);
    WriteFile(path, contents);
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(ReadFileBytes(path.c_str(), size, &bytes), FileBytesRead) << size;
    EXPECT_TRUE(bytes == contents) << size << " bytes read as " << bytes.size();
    EXPECT_EQ(ReadFileBytes(path.c_str(), size + 100000, &bytes), FileBytesRead) << size;
    EXPECT_TRUE(bytes == contents) << size << " bytes read as " << bytes.size();
    if (size > 0) {
      EXPECT_EQ(ReadFileBytes(path.c_str(), size - 1, &bytes), FileBytesTooLarge) << size;
      EXPECT_TRUE(bytes.empty()) << size;
    }
  }
}

// The file is opened read-only once and read only through what was opened, and whatever step
// fails, nothing half-read is given and the file is closed again.
TEST(FileBytes, EveryFailedStepGivesNothingAndClosesWhatItOpened) {
  ScratchFolder folder;
  const std::string path = folder.PathOf("asset");
  const std::vector<std::uint8_t> contents = Counting(150000);
  WriteFile(path, contents);
  {
    FileStepHook hook;
    hook.Before = [](FileStep step, const std::string&, int access) {
      return step != StepOpen || access == FileReadOnly;
    };
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadFileBytes(path.c_str(), 1000000, &bytes), FileBytesRead);
    EXPECT_TRUE(bytes == contents);
    const std::vector<std::string> steps = {"open " + path, "read " + path, "read " + path,
                                            "read " + path, "close " + path};
    EXPECT_EQ(hook.Taken, steps);
  }
  const struct {
    const char* what;
    FileStep step;
    int failingCall;
    FileBytesResult result;
  } cases[] = {
      {"the open", StepOpen, 1, FileBytesUnopened},
      {"the first read", StepRead, 1, FileBytesUnreadable},
      {"the last read", StepRead, 3, FileBytesUnreadable},
      // Everything was read: a read-only file's close has nothing left to lose.
      {"the close", StepClose, 1, FileBytesRead},
  };
  for (const auto& c : cases) {
    FileStepHook hook;
    int calls = 0;
    hook.Before = [&](FileStep step, const std::string&, int) {
      return step != c.step || ++calls != c.failingCall;
    };
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadFileBytes(path.c_str(), 1000000, &bytes), c.result) << c.what;
    EXPECT_TRUE(c.result == FileBytesRead ? bytes == contents : bytes.empty()) << c.what;
    const bool opened = c.step != StepOpen;
    EXPECT_EQ(hook.Taken.back() == "close " + path, opened) << c.what;
  }
}

}  // namespace
