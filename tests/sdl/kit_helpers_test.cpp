// Scan codes, the 31-bit clock, RandomUpTo, the running lock, the video and renderer choices.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/video_driver.h"
#include "tests/sdl/test_files.h"

namespace {

// KeyStateIndexOf gives each SDL scan code an index into the 256-entry key state: game keys at
// their named indices, other keys at the numbers listed, and 0 for keys with no index, such as
// UNKNOWN and F24.
TEST(ScanCodes, GameKeysAndTheRestOfTheKeyboardMapByScanCode) {
  const struct {
    SDL_Scancode sdl;
    int index;
  } cases[] = {{SDL_SCANCODE_ESCAPE, KeyEscape}, {SDL_SCANCODE_Z, KeyZ},
               {SDL_SCANCODE_UP, KeyUp},         {SDL_SCANCODE_LEFT, KeyLeft},
               {SDL_SCANCODE_RIGHT, KeyRight},   {SDL_SCANCODE_DOWN, KeyDown},
               {SDL_SCANCODE_RETURN, 0x1C},      {SDL_SCANCODE_SPACE, 0x39},
               {SDL_SCANCODE_A, 0x1E},           {SDL_SCANCODE_1, 0x02},
               {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_F12, 0x58},
               {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_RCTRL, 0x9D},
               {SDL_SCANCODE_UNKNOWN, 0},        {SDL_SCANCODE_F24, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeyStateIndexOf(c.sdl), c.index) << SDL_GetScancodeName(c.sdl);
  }
}

// Index 0 means no index and may repeat. Every other index must belong to one scan code only, and
// more than 100 scan codes must have one.
TEST(ScanCodes, NoTwoKeysShareAnIndex) {
  std::set<int> seen;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const int index = KeyStateIndexOf(static_cast<SDL_Scancode>(code));
    if (index != 0) {
      EXPECT_TRUE(seen.insert(index).second) << "index " << index << " taken twice";
    }
  }
  EXPECT_GT(seen.size(), 100u);
}

// keys starts as all 7s so that any entry the fill skips would show; after the fill only Up and Z
// hold 1.
TEST(ScanCodes, FillSetsOnlyHeldKeysAndClearsTheRest) {
  Uint8 sdl[SDL_NUM_SCANCODES] = {};
  sdl[SDL_SCANCODE_UP] = 1;
  sdl[SDL_SCANCODE_Z] = 1;
  char keys[256];
  std::fill(keys, keys + 256, 7);
  FillKeyStates(sdl, SDL_NUM_SCANCODES, keys);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(keys[i], (i == KeyUp || i == KeyZ) ? 1 : 0) << i;
  }
  // A short SDL array (an older SDL) must not be read past its end.
  FillKeyStates(sdl, SDL_SCANCODE_Z, keys);
  // A length of SDL_SCANCODE_Z ends the array just before Z's own entry, so Z reads as 0 though
  // sdl still holds 1 there.
  EXPECT_EQ(keys[KeyZ], 0);
}

// WrapMilliseconds keeps the low 31 bits: 0x80000000 gives 0, 0x80000005 gives 5 and 0x1FFFFFFFF
// gives 0x7FFFFFFF.
TEST(Clock, CountsIn31BitsAndWraps) {
  EXPECT_EQ(WrapMilliseconds(0x7FFFFFFFull), 0x7FFFFFFF);
  EXPECT_EQ(WrapMilliseconds(0x80000000ull), 0);
  EXPECT_EQ(WrapMilliseconds(0x80000005ull), 5);
  EXPECT_EQ(WrapMilliseconds(0x1FFFFFFFFull), 0x7FFFFFFF);
  const int before = GetMillisecondCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const int after = GetMillisecondCount();
  EXPECT_GE(before, 0);
  // The unsigned difference masked to 31 bits survives a wrap. Before 0x7FFFFFF0 and after 0x10
  // give 0x80000020, masked to 0x20, which is 32 ms.
  const int elapsed = static_cast<int>((static_cast<unsigned>(after) - before) & 0x7FFFFFFFu);
  // 29 leaves a millisecond for rounding against the 30 ms sleep; 1000 bounds it from above.
  EXPECT_GE(elapsed, 29);
  EXPECT_LT(elapsed, 1000);
}

TEST(Random, CoversZeroToNInclusiveAndNothingElse) {
  SeedRandom(12345);
  int counts[7] = {};
  // 7000 draws over the seven values 0 to 6 expect 1000 each; any count of 800 or below fails.
  for (int i = 0; i < 7000; ++i) {
    const int value = RandomUpTo(6);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 6);
    ++counts[value];
  }
  for (int count : counts) {
    EXPECT_GT(count, 800);  // 1000 expected for each value
  }
  // A limit of 0 or below gives 0.
  EXPECT_EQ(RandomUpTo(0), 0);
  EXPECT_EQ(RandomUpTo(-3), 0);
}

// --- The running lock. ---

constexpr uid_t NobodyId = 65534;

// A runtime folder and a temporary folder open to every user as /tmp is, named in XDG_RUNTIME_DIR
// and TMPDIR while the object lives.
struct LockFolders {
  // mkdir's mode is cut by the umask, so chmod sets exact modes afterwards. The scratch folder
  // becomes enterable by others, and the temporary folder world-writable with the sticky bit, like
  // /tmp.
  LockFolders() {
    chmod(scratch.path.c_str(), 0755);
    mkdir(runtimePath.c_str(), 0700);
    mkdir(temporaryPath.c_str(), 0700);
    chmod(temporaryPath.c_str(), 01777);
  }
  // Candidate 1 is tmp/KUMORIN2013-<uid>.lock; candidate 3 is tmp/KUMORIN2013-<uid>-3.lock.
  std::string TemporaryLock(uid_t user, int candidate) const {
    const std::string name = temporaryPath + "/KUMORIN2013-" + std::to_string(user);
    return candidate == 1 ? name + ".lock" : name + "-" + std::to_string(candidate) + ".lock";
  }
  // Members are built in declaration order: the paths need scratch and the variables need the
  // paths' strings, so this order must stay.
  ScratchFolder scratch;
  std::string runtimePath = scratch.PathOf("runtime");
  std::string temporaryPath = scratch.PathOf("tmp");
  ScopedVariable runtime{"XDG_RUNTIME_DIR", runtimePath.c_str()};
  ScopedVariable temporary{"TMPDIR", temporaryPath.c_str()};
};

// RunningLockUnavailable, like any status other than the two named, prints as none.
std::string StatusName(RunningLockStatus status) {
  return status == RunningLockTaken           ? "taken"
         : status == RunningLockHeldElsewhere ? "held"
                                              : "none";
}

// Takes the lock twice, as two copies would; empty when the first gets expectedPath and the second
// is refused there, else what went wrong.
std::string TwoCopiesMeetOn(const std::string& expectedPath) {
  // Both takes happen in one process under the same caption; only the first, which holds the lock,
  // is released.
  RunningLock first = TakeRunningLock("KUMORIN2013");
  const RunningLock second = TakeRunningLock("KUMORIN2013");
  std::string fault;
  if (first.Status != RunningLockTaken || first.Path != expectedPath) {
    fault = "the first copy's lock: " + StatusName(first.Status) + " at '" + first.Path + "'";
  } else if (second.Status != RunningLockHeldElsewhere || second.Path != expectedPath) {
    fault = "the second copy's lock: " + StatusName(second.Status) + " at '" + second.Path + "'";
  }
  ReleaseRunningLock(&first);
  // An empty result means both copies landed where expected.
  return fault.empty() ? fault : fault + ", not " + expectedPath;
}

// Runs the check as the unprivileged user and exits with 0 when it found nothing wrong.
void ExitAfterCheckingAsNobody(const std::function<std::string()>& check) {
  // setgroups and setgid must come before setuid, since once the process is the unprivileged user
  // it can no longer change its groups. _exit gives 2 when the user could not be switched and 1
  // when the check found a fault.
  if (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0) {
    std::fprintf(stderr, "could not become user %d\n", static_cast<int>(NobodyId));
    _exit(2);
  }
  const std::string fault = check();
  std::fprintf(stderr, "%s\n", fault.c_str());
  _exit(fault.empty() ? 0 : 1);
}

// Walks from the folder up to just below the root, requiring the others' execute bit on each
// level: /a/b/c checks /a/b/c, /a/b and /a. A folder that cannot be stat'ed counts as closed.
bool EveryUserCanEnter(std::filesystem::path folder) {
  for (; folder != folder.root_path(); folder = folder.parent_path()) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
      return false;
    }
  }
  return true;
}

// There are nine candidates: the runtime folder's lock first, then eight numbered ones in the
// temporary folder under the effective user id. A slash in the caption becomes an underscore, and
// another caption gets a lock of its own.
TEST(RunningLock, IsHeldOncePerCaptionInTheRuntimeFolder) {
  LockFolders folders;
  const std::vector<std::string> paths = RunningLockPaths("KUMORIN2013");
  ASSERT_EQ(paths.size(), 9u);
  EXPECT_EQ(paths[0], folders.runtimePath + "/KUMORIN2013.lock");
  for (int candidate = 1; candidate <= 8; ++candidate) {
    EXPECT_EQ(paths[candidate], folders.TemporaryLock(geteuid(), candidate));
  }
  EXPECT_EQ(RunningLockPaths("a/b")[0], folders.runtimePath + "/a_b.lock");
  EXPECT_EQ(TwoCopiesMeetOn(paths[0]), "");
  RunningLock first = TakeRunningLock("KUMORIN2013");
  RunningLock other = TakeRunningLock("another game");
  EXPECT_EQ(other.Status, RunningLockTaken) << "another caption has a lock of its own";
  ReleaseRunningLock(&first);
  ReleaseRunningLock(&other);
}

// After su, XDG_RUNTIME_DIR may be unset or name a folder that is missing or not the user's.
TEST(RunningLock, FallsBackToTheTemporaryFolderWhereTheRuntimeFolderCannotHoldIt) {
  // An unset, a missing and a read-only runtime folder must each send both copies to temporary
  // candidate 1.
  LockFolders folders;
  {
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(TwoCopiesMeetOn(folders.TemporaryLock(geteuid(), 1)), "") << "runtime folder unset";
  }
  const std::string missing = folders.scratch.PathOf("no-such-folder");
  {
    ScopedVariable runtime("XDG_RUNTIME_DIR", missing.c_str());
    EXPECT_EQ(TwoCopiesMeetOn(folders.TemporaryLock(geteuid(), 1)), "") << "runtime folder missing";
  }
  // The folder stays read-only for the rest of the test. Permission bits do not stop root, so as
  // root this case runs in a child that becomes NobodyId and expects the lock named by that id.
  chmod(folders.runtimePath.c_str(), 0555);
  if (geteuid() != 0) {
    EXPECT_EQ(TwoCopiesMeetOn(folders.TemporaryLock(geteuid(), 1)), "") << "runtime read-only";
    return;
  }
  // Root writes into any folder; an unprivileged user in a child process sees it read-only.
  if (!EveryUserCanEnter(folders.scratch.path)) {
    GTEST_SKIP() << "the scratch folder " << folders.scratch.path
                 << " lies in a folder closed to other users (set TMPDIR to an open one)";
  }
  const std::string expected = folders.TemporaryLock(NobodyId, 1);
  // EXPECT_EXIT runs the statement in a child process and passes when it exits with 0; the empty
  // pattern accepts any standard error.
  EXPECT_EXIT(ExitAfterCheckingAsNobody([&] { return TwoCopiesMeetOn(expected); }),
              ::testing::ExitedWithCode(0), "")
      << "runtime folder read-only";
}

// Another user can put anything under our name in a shared temporary folder: a link to where
// they want a file made, a file whose lock they hold, a pipe that never opens.
TEST(RunningLock, AnotherUsersLinkFileOrPipeNeitherLeadsNorBlocks) {
  // Only root can hand a planted entry to another user with lchown.
  if (geteuid() != 0) {
    GTEST_SKIP() << "planting a file of another user needs root";
  }
  LockFolders folders;
  ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
  // Another user's entry sits at candidate 1, so both copies must meet at candidate 2. The entry
  // must keep its type and owner, and the link's target must never be made.
  const std::string planted = folders.TemporaryLock(geteuid(), 1);
  const std::string target = folders.scratch.PathOf("made-where-the-link-points");
  const struct {
    const char* what;
    std::function<int()> plant;  // a descriptor to keep while the case runs, or -1
    mode_t type;
  } cases[] = {
      {"a link", [&] { return symlink(target.c_str(), planted.c_str()) == 0 ? -1 : -2; }, S_IFLNK},
      {"a locked file",
       [&] {
         // open's mode is cut by the umask, so fchmod makes the file writable by all; the
         // exclusive flock stays held through the kept descriptor until the case ends.
         const int file = open(planted.c_str(), O_RDWR | O_CREAT, 0666);
         fchmod(file, 0666);
         flock(file, LOCK_EX);
         return file;
       },
       S_IFREG},
      {"a pipe", [&] { return mkfifo(planted.c_str(), 0666) == 0 ? -1 : -2; }, S_IFIFO},
  };
  for (const auto& c : cases) {
    const int kept = c.plant();
    // plant gives -2 when the entry could not be made.
    ASSERT_NE(kept, -2) << c.what;
    // lchown changes the link itself, not what it points to.
    ASSERT_EQ(lchown(planted.c_str(), NobodyId, NobodyId), 0) << c.what;
    EXPECT_EQ(TwoCopiesMeetOn(folders.TemporaryLock(geteuid(), 2)), "") << c.what;
    struct stat info;
    ASSERT_EQ(lstat(planted.c_str(), &info), 0) << c.what;
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.what << " was replaced";
    EXPECT_EQ(info.st_uid, NobodyId) << c.what << " changed hands";
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link was followed";
    if (kept >= 0) {
      close(kept);
    }
    // Removed so the next case can plant its own kind of entry at the same name.
    unlink(planted.c_str());
  }
}

// The child takes the lock and kills itself with SIGKILL, so it never releases the lock; it exits
// with 1 when it got no lock, which fails WIFSIGNALED. The next two copies must still meet at
// candidate 1.
TEST(RunningLock, AKilledCopysLockDoesNotBlockTheNextStart) {
  LockFolders folders;
  ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
  const pid_t copy = fork();
  if (copy == 0) {
    const RunningLock lock = TakeRunningLock("KUMORIN2013");
    if (lock.Status == RunningLockTaken) {
      raise(SIGKILL);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(copy, &status, 0), copy);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the copy did not take the lock";
  EXPECT_EQ(TwoCopiesMeetOn(folders.TemporaryLock(geteuid(), 1)), "");
}

// With both folders missing no candidate can be made, so the status is RunningLockUnavailable with
// no descriptor.
TEST(RunningLock, IsUnavailableOnlyWhenNoFolderCanHoldIt) {
  LockFolders folders;
  const std::string missing = folders.scratch.PathOf("no-such-folder");
  ScopedVariable runtime("XDG_RUNTIME_DIR", missing.c_str());
  ScopedVariable temporary("TMPDIR", missing.c_str());
  const RunningLock lock = TakeRunningLock("KUMORIN2013");
  EXPECT_EQ(lock.Status, RunningLockUnavailable);
  EXPECT_EQ(lock.Descriptor, -1);
}

// With SDL_VIDEODRIVER unset or empty, only x11 and wayland pass. A driver the variable names
// passes too, in any letter case and anywhere in a comma-separated list. No driver never passes.
TEST(VideoDriver, OnlyDriversThatShowWindowsUnlessTheUserAskedForOne) {
  const struct {
    const char* driver;
    const char* requested;
    bool acceptable;
  } cases[] = {
      {"x11", nullptr, true},    {"wayland", nullptr, true},   {"offscreen", nullptr, false},
      {"dummy", nullptr, false}, {"offscreen", "", false},     {"offscreen", "offscreen", true},
      {"dummy", "DUMMY", true},  {"dummy", "x11,dummy", true}, {"offscreen", "x11,dummy", false},
      {"x11", "x11", true},      {nullptr, nullptr, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(VideoDriverIsAcceptable(c.driver, c.requested), c.acceptable)
        << (c.driver ? c.driver : "no driver")
        << " with SDL_VIDEODRIVER=" << (c.requested ? c.requested : "(unset)");
  }
}

// Only the exact lowercase words software and hardware override; anything else, null included,
// means automatic. A null renderer name counts as software, and the hardware names must not, even
// the one that contains LLVM.
TEST(RendererChoice, ReadsTheOverrideAndSpotsCpuOpenGl) {
  EXPECT_EQ(RendererChoiceFrom("software"), RendererSoftware);
  EXPECT_EQ(RendererChoiceFrom("hardware"), RendererHardware);
  EXPECT_EQ(RendererChoiceFrom(nullptr), RendererAuto);
  EXPECT_EQ(RendererChoiceFrom("Software"), RendererAuto);
  EXPECT_EQ(RendererChoiceFrom(""), RendererAuto);
  const struct {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Mesa DRI swrast", true},
               {nullptr, true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49)", false},
               {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSoftwareGlRenderer(c.name), c.software) << (c.name ? c.name : "null");
  }
}

}  // namespace
