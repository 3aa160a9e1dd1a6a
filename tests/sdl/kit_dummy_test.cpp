// The started kit on SDL's dummy video and audio drivers: sounds, asset files that cannot be used,
// closing and the running check.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/idle_pumps.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/sound_bank.h"
#include "tests/sdl/test_files.h"

namespace {

// Each test starts the kit on SDL's dummy drivers with XDG_RUNTIME_DIR set to a fresh scratch
// folder. Its running lock therefore lies at folder/<caption>.lock, and the caption begins every
// line the kit writes to standard error.
class StartedKit : public ::testing::Test {
 protected:
  // The variables are set before StartKit so that the start sees them. A failed start is fatal in
  // SetUp, which keeps the test body from running on a stopped kit.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
    SetWindowCaption(caption.c_str());
    ASSERT_EQ(StartKit(), 0);
  }
  // Runs after every test, passed or failed; a kit left started would make the next SetUp's
  // StartKit give -1, as ASecondStartIsRefusedWhileACopyRuns shows.
  void TearDown() override { ShutDownKit(); }
  std::string SoundFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteFile(folder.PathOf(name), bytes);
    return folder.PathOf(name);
  }
  ScratchFolder folder;
  std::string caption = "kumorin kit test";
};

// With three buffers asked for at load, starts 1 to 4 leave 1, 2, 3 and 3 buffers playing: the
// fourth start reuses a buffer instead of adding one. A second handle on the same file keeps its
// own count at 0 through all of it.
TEST_F(StartedKit, AFourthStartWithinASoundTakesTheOldestBuffer) {
  const std::string wav = SoundFile("long.wav", MakeWav(2000));
  const int effect = LoadSoundHandle(wav.c_str(), 3);
  const int other = LoadSoundHandle(wav.c_str(), 3);
  ASSERT_GE(effect, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(PlayingBuffersOf(effect), 0);
  for (int start = 1; start <= 4; ++start) {
    EXPECT_EQ(PlaySoundHandle(effect, PlayInBackground, 1), 0);
    EXPECT_EQ(PlayingBuffersOf(effect), std::min(start, 3)) << "after start " << start;
  }
  EXPECT_EQ(PlayingBuffersOf(other), 0) << "one sound's starts never cut off another's";
  EXPECT_EQ(PlaySoundHandle(other, PlayInBackground, 1), 0);
  EXPECT_EQ(PlayingBuffersOf(other), 1);
}

// Three files must be refused without a word on standard error: one that is not there, a good WAV
// cut to its first 30 bytes, and 400 bytes of one repeated value. Handles -1 and 0 name no sound,
// since every load here failed.
TEST_F(StartedKit, BadSoundsGiveMinusOneAndPlayNothing) {
  std::vector<std::uint8_t> cut = MakeWav(100);
  cut.resize(30);
  std::vector<std::uint8_t> garbage(400, 0x5A);
  const std::string paths[] = {folder.PathOf("missing.wav"), SoundFile("cut.wav", cut),
                               SoundFile("garbage.wav", garbage)};
  for (const std::string& path : paths) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSoundHandle(path.c_str(), 3), -1) << path;
    // Unlike a path that exists but is no regular file, a missing or undecodable sound leaves
    // standard error empty.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << path;
  }
  const std::vector<std::uint8_t> good = MakeWav(100);
  Mix_Chunk* decoded = DecodeWav(good.data(), good.size());
  EXPECT_NE(decoded, nullptr) << "the in-memory decoder reads what the file loader reads";
  // The test owns the chunk DecodeWav hands back and frees it with SDL_mixer.
  Mix_FreeChunk(decoded);
  EXPECT_EQ(DecodeWav(cut.data(), cut.size()), nullptr);
  EXPECT_EQ(DecodeWav(garbage.data(), garbage.size()), nullptr);
  EXPECT_EQ(PlaySoundHandle(-1, PlayInBackground, 1), -1);
  EXPECT_EQ(PlaySoundHandle(0, PlayInBackground, 1), -1);
}

// The kit's three ways of loading an asset, each with a good file of its kind beside the bad ones.
struct AssetLoader {
  // Words for the loader, used only in failure messages.
  const char* what;
  // Sets the scratch file's ending and, through GoodAsset, the good content written beside the bad
  // ones.
  const char* extension;
  // Gives a handle of 0 or more, or -1 when the path is refused.
  std::function<int(const std::string&)> load;
};

// Both image loaders share .png, which lets the PNG-only test below pick both by extension and
// skip the sound.
std::vector<AssetLoader> AssetLoaders() {
  return {
      {"an image", ".png", [](const std::string& path) { return LoadImageHandle(path.c_str()); }},
      {"image cells", ".png",
       [](const std::string& path) {
         int cells[2];
         return LoadImageCells(path.c_str(), 2, 2, 1, 1, 2, cells);
       }},
      {"a sound", ".wav",
       [](const std::string& path) { return LoadSoundHandle(path.c_str(), 3); }}};
}

// A short WAV for a sound, else a 2 by 2 PNG with alpha; loaded after each refusal to show the kit
// still loads.
std::vector<std::uint8_t> GoodAsset(const std::string& extension) {
  return extension == ".wav" ? MakeWav(50) : EncodePng(2, 2, {0xFF000000, 0xFFFFFFFF, 0, 0}, true);
}

// Runs the load on a thread of its own and waits for it a few seconds at most. A load that blocks
// (an open of a FIFO without O_NONBLOCK waits for a writer) fails the test, and a writer opened and
// closed on the path then lets it go on, so that the suite does not hang.
int LoadWithDeadline(const AssetLoader& loader, const std::string& path) {
  // std::launch::async forces a new thread, so a load stuck in open cannot keep wait_for from
  // timing out after 5 seconds.
  std::future<int> loaded = std::async(std::launch::async, loader.load, path);
  if (loaded.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << loader.what << " from " << path << " still loads after 5 s";
    // A non-blocking write-only open of a FIFO succeeds only while a reader has it open, as the
    // stuck load does. That open releases the reader's blocked open, and the close then makes its
    // reads see end of file.
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
      close(writer);
    }
  }
  return loaded.get();
}

// Binding an AF_UNIX stream socket leaves a socket file at the path even after the close. Gives
// false when the path cannot fit or when socket or bind fails.
bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path also needs room for the terminating NUL, so a path exactly its size is refused too.
  if (path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::strcpy(address.sun_path, path.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound =
      listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (listener >= 0) {
    close(listener);
  }
  return bound;
}

// Whatever stands in an asset's place, the load gives -1 at once and the next load works; only a
// file that is there but is no regular one is named, as a missing file in its folder is not.
TEST_F(StartedKit, AnAssetThatIsNoRegularFileIsNamedOnceAndCountsAsMissing) {
  // named is true for the five things that exist at the path but are no regular file, including a
  // link that leads to a device. Nothing at all and a link to a missing file count as missing and
  // must stay silent.
  const struct {
    const char* what;
    bool named;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"a FIFO", true, [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"a folder", true, [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
      {"a link to /dev/zero", true,
       [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
      {"a character device", true,
       [](const std::string& path) {
         // Making a character device usually needs privilege; when make fails, the case is printed
         // and skipped rather than failed.
         return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
       }},
      {"a socket", true, MakeSocket},
      {"nothing", false, [](const std::string&) { return true; }},
      {"a link to nothing", false,
       [this](const std::string& path) {
         return symlink(folder.PathOf("nowhere").c_str(), path.c_str()) == 0;
       }},
  };
  // ++made runs before make, so even a skipped case uses up a number and every case gets a fresh
  // name. With seven cases, the first loader uses 1.png to 7.png, the second 8.png to 14.png and
  // the sound 15.wav to 21.wav.
  int made = 0;
  for (const AssetLoader& loader : AssetLoaders()) {
    const std::string good = folder.PathOf(std::string("good") + loader.extension);
    WriteFile(good, GoodAsset(loader.extension));
    for (const auto& c : cases) {
      const std::string path = folder.PathOf(std::to_string(++made) + loader.extension);
      if (!c.make(path)) {
        std::printf("no %s here (%s); not tried\n", c.what, std::strerror(errno));
        continue;
      }
      const std::string at = std::string(c.what) + " in the place of " + loader.what;
      ::testing::internal::CaptureStderr();
      // Goes through LoadWithDeadline because an open of the FIFO could otherwise hang the suite.
      EXPECT_EQ(LoadWithDeadline(loader, path), -1) << at;
      const std::string written = ::testing::internal::GetCapturedStderr();
      // The one exact line each named case must write, with the path given twice.
      const std::string line = caption + ": the file \"" + path +
                               "\" is not a regular file (looked at " + path +
                               "); the game runs without it\n";
      EXPECT_EQ(written, c.named ? line : "") << at;
      // A refused load must leave the kit able to load the good file at once.
      EXPECT_GE(loader.load(good), 0) << "the next load after " << at;
    }
  }
}

// libpng's own error lines would come one or more for each bad image, without its name.
TEST_F(StartedKit, AnImageThatDoesNotDecodeIsNamedInOneLineOfItsOwn) {
  // Each of four bad files must give -1 and exactly one line naming it, whether it is cut, has a
  // wrong checksum, holds text or is empty.
  const std::vector<std::uint8_t> good = GoodAsset(".png");
  std::vector<std::uint8_t> badCrc = good;
  // The 8-byte signature, the IHDR length and type, and its 13 data bytes fill offsets 0 to 28, so
  // the CRC starts at 29.
  badCrc[29] ^= 0x55;  // the header chunk's checksum
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"cut in the data", {good.begin(), good.end() - 20}},
      {"a wrong header checksum", badCrc},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"empty", {}},
  };
  // Counts across loaders, so the second PNG loader writes 5.png to 8.png instead of the first
  // one's names.
  int made = 0;
  for (const AssetLoader& loader : AssetLoaders()) {
    if (std::string(loader.extension) != ".png") {
      continue;
    }
    for (const auto& c : cases) {
      const std::string path = folder.PathOf(std::to_string(++made) + ".png");
      WriteFile(path, c.bytes);
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(loader.load(path), -1) << c.what << " as " << loader.what;
      EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                caption + ": the image \"" + path + "\" is damaged or not a PNG (looked at " +
                    path + "); the game runs without it\n")
          << c.what << " as " << loader.what;
    }
  }
}

// Before the quit, the pump gives 0 and Escape reads as up. After an SDL_QUIT, every later pump
// gives nonzero, not only the first, and WaitForAnyInput returns -1 at once instead of waiting.
TEST_F(StartedKit, AClosedWindowIsReportedForGoodAndEndsWaits) {
  char keys[256];
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(ReadKeyboardState(keys), 0);
  EXPECT_EQ(keys[KeyEscape], 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_NE(PumpWindowMessages(), 0);
  EXPECT_EQ(WaitForAnyInput(), -1);
}

// The pumps between one frame loop and the next are never stretched; a longer run of them with no
// frame presented is a wait, each of whose further pumps gives the processor back. Counted from the
// start, and afresh from every present.
TEST_F(StartedKit, ThePumpSleepsOnlyOnceMorePumpsThanAHandOverMakesPresentedNothing) {
  // Each pass runs PumpsBeforeIdleSleep pumps that must not add a sleep, then 20 more that must
  // add one sleep each and take at least 20 ms together. The second pass counts from the
  // PresentFrame ending the first.
  constexpr int WaitingPumps = 20;
  for (const char* after : {"the start", "a present"}) {
    const long long before = IdlePumpSleeps();
    for (int k = 0; k < PumpsBeforeIdleSleep; ++k) {
      ASSERT_EQ(PumpWindowMessages(), 0);
    }
    EXPECT_EQ(IdlePumpSleeps(), before) << "a hand-over's pumps slept after " << after;
    const double start = SteadyMilliseconds();
    for (int k = 0; k < WaitingPumps; ++k) {
      ASSERT_EQ(PumpWindowMessages(), 0);
    }
    EXPECT_EQ(IdlePumpSleeps(), before + WaitingPumps) << "after " << after;
    EXPECT_GE(SteadyMilliseconds() - start, WaitingPumps * 1.0) << "after " << after;
    PresentFrame();
  }
}

// A second StartKit on a started kit gives -1. After shutting down, the test holds the caption's
// lock as another copy would, so the start must fail, name folder/<caption>.lock and leave the kit
// stopped. Once the lock is released, the start succeeds and TearDown stops the kit.
TEST_F(StartedKit, ASecondStartIsRefusedWhileACopyRuns) {
  EXPECT_EQ(StartKit(), -1);
  ShutDownKit();
  RunningLock otherCopy = TakeRunningLock(caption.c_str());
  ASSERT_EQ(otherCopy.Status, RunningLockTaken);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartKit(), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            caption + ": another copy is already running (it holds the lock " +
                folder.PathOf(caption + ".lock") + ")\n");
  char keys[256];
  EXPECT_EQ(ReadKeyboardState(keys), -1) << "a refused start leaves the kit stopped";
  ReleaseRunningLock(&otherCopy);
  EXPECT_EQ(StartKit(), 0);
}

// Both folders point to a path that does not exist, so no lock file can be made. The start still
// gives 0 and writes the range of names it tried.
TEST(KitStart, WithNoFolderForALockGoesOnWithoutTheCheckAndSaysSo) {
  ScratchFolder folder;
  const std::string missing = folder.PathOf("no-such-folder");
  ScopedVariable runtime("XDG_RUNTIME_DIR", missing.c_str());
  ScopedVariable temporary("TMPDIR", missing.c_str());
  ScopedVariable video("SDL_VIDEODRIVER", "dummy");
  SetWindowCaption("kumorin kit test");
  ::testing::internal::CaptureStderr();
  const int started = StartKit();
  const std::string written = ::testing::internal::GetCapturedStderr();
  ShutDownKit();
  EXPECT_EQ(started, 0) << written;
  EXPECT_NE(written.find("kumorin kit test: no lock file could be made (tried " + missing +
                         "/kumorin kit test.lock to " + missing + "/kumorin kit test-"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("starting without the check for another copy\n"), std::string::npos);
}

// Without StartKit no audio device is open, so even a good WAV gives -1.
TEST(StoppedKit, LoadsNoSoundWithoutADevice) {
  ScratchFolder folder;
  WriteFile(folder.PathOf("a.wav"), MakeWav(50));
  EXPECT_EQ(LoadSoundHandle(folder.PathOf("a.wav").c_str(), 3), -1);
}

TEST(StoppedKit, IconResourceOtherThan102IsRefused) {
  EXPECT_EQ(SetWindowIconResource(102), 0);
  EXPECT_EQ(SetWindowIconResource(101), -1);
  EXPECT_EQ(SetWindowIconResource(0), -1);
}

// With neither display variable set, the call is expected to give 1 and write both the title and
// the text to standard error.
TEST(StoppedKit, MessageBoxWithoutADisplayWritesToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "スコアデータのオープンに失敗しました。", "ファイルオープンエラー",
                        MessageBoxOk | MessageBoxIconWarning),
            1);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("ファイルオープンエラー"), std::string::npos);
  EXPECT_NE(written.find("スコアデータのオープンに失敗しました。"), std::string::npos);
}

}  // namespace
