// The real program's start-up: one copy per user, no display, closed streams, missing folders, a
// FIFO in an asset's place, box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/sdl/real_program.h"
#include "tests/sdl/test_files.h"

namespace {

namespace fs = std::filesystem;

// Generous: the program is built with the sanitizers and other builds may share the machine.
constexpr int WindowTimeoutMs = 15000;
constexpr int ExitTimeoutMs = 15000;
constexpr int PictureTimeoutMs = 5000;

const std::string Caption = "KUMORIN2013";
const std::string BoxCaption = "ファイルオープンエラー";
const std::string BoxText = "スコアデータのオープンに失敗しました。\nゲームを終了します。";

bool IsGameWindow(const std::string& name) { return name == Caption; }

// A play folder, and a runtime folder and a temporary folder of the test's own for the lock.
struct Places {
  Places() {
    for (const std::string& folder : {play, runtime, temporary}) {
      mkdir(folder.c_str(), 0700);
    }
  }
  ProgramStart Start(std::vector<std::pair<std::string, const char*>> variables = {}) const {
    ProgramStart start;
    start.Folder = play;
    start.Variables = {{"XDG_RUNTIME_DIR", runtime.c_str()}, {"TMPDIR", temporary.c_str()}};
    start.Variables.insert(start.Variables.end(), variables.begin(), variables.end());
    return start;
  }
  void LinkAssets() const {
    for (const char* folder : {"image", "sound"}) {
      fs::create_directory_symlink(fs::path(SourceFolder()) / folder, fs::path(play) / folder);
    }
  }
  // Asset folders of the play folder's own, each file a link to the repository's, except the one
  // named, which is a FIFO.
  void LinkAssetFilesWithAFifoAt(const std::string& asset) const {
    for (const char* folder : {"image", "sound"}) {
      fs::create_directory(fs::path(play) / folder);
      for (const fs::directory_entry& entry :
           fs::directory_iterator(fs::path(SourceFolder()) / folder)) {
        fs::create_symlink(entry.path(), fs::path(play) / folder / entry.path().filename());
      }
    }
    const fs::path fifo = fs::path(play) / asset;
    fs::remove(fifo);
    mkfifo(fifo.c_str(), 0600);
  }
  ScratchFolder scratch;
  std::string play = scratch.PathOf("play");
  std::string runtime = scratch.PathOf("runtime");
  std::string temporary = scratch.PathOf("tmp");
};

bool IsAllBlack(const WindowPicture& picture) {
  for (std::uint32_t pixel : picture.Pixels) {
    if (pixel != 0) {
      return false;
    }
  }
  return true;
}

// Pixels in the light colour of the box's text; its OK label alone has about 40 of them.
int LightPixels(const WindowPicture& picture) {
  int light = 0;
  for (std::uint32_t pixel : picture.Pixels) {
    light +=
        ((pixel >> 16) & 0xFF) >= 0xC0 && ((pixel >> 8) & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0;
  }
  return light;
}

// Both copies of one environment must meet on one lock, also where the runtime folder is gone.
TEST(RealProgram, ASecondCopyEndsAt255NamingTheLockTheFirstHolds) {
  const std::string user = std::to_string(geteuid());
  for (const bool runtimeMissing : {false, true}) {
    const std::string what = runtimeMissing ? "runtime folder missing" : "runtime folder there";
    Places places;
    const std::string missing = places.scratch.PathOf("no-such-folder");
    ProgramStart start = places.Start({{"SDL_AUDIODRIVER", "dummy"}});
    if (runtimeMissing) {
      start.Variables.push_back({"XDG_RUNTIME_DIR", missing.c_str()});
    }
    const std::string lock = runtimeMissing ? places.temporary + "/KUMORIN2013-" + user + ".lock"
                                            : places.runtime + "/KUMORIN2013.lock";
    TestDisplay display;
    RunningProgram first(start);
    const unsigned long window = display.WaitForWindow(IsGameWindow, WindowTimeoutMs);
    ASSERT_NE(window, 0u) << what << ": the first copy shows no window";
    RunningProgram second(start);
    EXPECT_EQ(second.WaitForExit(ExitTimeoutMs), "255") << what;
    EXPECT_EQ(second.ErrorText(),
              Caption + ": another copy is already running (it holds the lock " + lock + ")\n")
        << what;
    EXPECT_EQ(first.WaitForExit(0), "running") << what << ": the first copy ended";
    display.Close(window);
    EXPECT_EQ(first.WaitForExit(ExitTimeoutMs), "0") << what;
  }
}

TEST(RealProgram, WithoutADisplayEndsAt255SayingSo) {
  Places places;
  RunningProgram program(places.Start(
      {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}}));
  EXPECT_EQ(program.WaitForExit(10000), "255");
  EXPECT_EQ(program.ErrorText(), Caption +
                                     ": no display to show the window on (DISPLAY is not set, "
                                     "WAYLAND_DISPLAY is not set)\n");
}

// Left closed, the numbers would go to the lock file and the display connection, and whatever a
// library writes to standard error would land in the display's socket.
TEST(RealProgram, StartedWithClosedStandardStreamsRunsAndEnds) {
  Places places;
  ProgramStart start = places.Start();
  start.CloseStandardStreams = true;
  TestDisplay display;
  RunningProgram program(start);
  const unsigned long window = display.WaitForWindow(IsGameWindow, WindowTimeoutMs);
  ASSERT_NE(window, 0u);
  for (int stream = 0; stream <= 2; ++stream) {
    const fs::path descriptor =
        "/proc/" + std::to_string(program.Pid) + "/fd/" + std::to_string(stream);
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(descriptor, error).string(), "/dev/null") << "descriptor " << stream;
  }
  display.Close(window);
  EXPECT_EQ(program.WaitForExit(ExitTimeoutMs), "0");
}

TEST(RealProgram, MissingAssetFoldersAreNamedOnceAndTheGameRunsOn) {
  Places places;
  TestDisplay display;
  RunningProgram program(places.Start({{"SDL_AUDIODRIVER", "dummy"}}));
  const unsigned long window = display.WaitForWindow(IsGameWindow, WindowTimeoutMs);
  ASSERT_NE(window, 0u);
  const std::string play = fs::canonical(places.play).string();
  std::string lines;
  for (const std::string folder : {"image", "sound"}) {
    const std::string line = Caption + ": the folder \"" + folder + "\" is missing (looked for " +
                             play + "/" + folder + "); the game runs without its files\n";
    EXPECT_TRUE(program.WaitForErrorText(line, PictureTimeoutMs)) << program.ErrorText();
    lines += line;
  }
  EXPECT_EQ(program.WaitForExit(0), "running");
  display.Close(window);
  EXPECT_EQ(program.WaitForExit(ExitTimeoutMs), "0");
  EXPECT_EQ(program.ErrorText(), lines);
}

// Opened for reading, a FIFO waits for a writer: in an asset's place it used to stop the game for
// good before its first frame.
TEST(RealProgram, AFifoInAnAssetsPlaceIsNamedAndTheGameRunsOn) {
  for (const std::string asset : {"image/title.png", "sound/cursor33.wav"}) {
    Places places;
    places.LinkAssetFilesWithAFifoAt(asset);
    TestDisplay display;
    RunningProgram program(places.Start({{"SDL_AUDIODRIVER", "dummy"}}));
    const unsigned long window = display.WaitForWindow(IsGameWindow, WindowTimeoutMs);
    ASSERT_NE(window, 0u) << asset;
    display.Focus(window);
    const WindowPicture title = display.WaitForPicture(
        window, [](const WindowPicture& p) { return !p.Pixels.empty() && !IsAllBlack(p); },
        WindowTimeoutMs);
    ASSERT_FALSE(IsAllBlack(title)) << asset << ": no title";
    EXPECT_TRUE(display.HoldKeyUntilPictureChanges(window, "Down", PictureTimeoutMs))
        << asset << ": Down moved nothing";
    const std::string play = fs::canonical(places.play).string();
    EXPECT_EQ(program.ErrorText(), Caption + ": the file \"" + asset +
                                       "\" is not a regular file (looked at " + play + "/" + asset +
                                       "); the game runs without it\n");
    display.Close(window);
    EXPECT_EQ(program.WaitForExit(ExitTimeoutMs), "0") << asset;
  }
}

// The box's lines are Japanese; a locale without a UTF-8 character type used to show none of them.
TEST(RealProgram, ScoreFileBoxShowsItsTextWhateverTheLocale) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, const char*>> locale;
  } cases[] = {
      {"LANG=C", {{"LANG", "C"}, {"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}}},
      {"a locale that is not installed",
       {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}}},
      {"LC_ALL=C over a UTF-8 LANG", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}},
  };
  for (const auto& c : cases) {
    Places places;
    places.LinkAssets();
    ProgramStart start = places.Start(c.locale);
    start.Variables.push_back({"SDL_AUDIODRIVER", "dummy"});
    TestDisplay display;
    RunningProgram program(start);
    const unsigned long window = display.WaitForWindow(IsGameWindow, WindowTimeoutMs);
    ASSERT_NE(window, 0u) << c.what;
    display.Focus(window);
    const WindowPicture title = display.WaitForPicture(
        window, [](const WindowPicture& p) { return !p.Pixels.empty() && !IsAllBlack(p); },
        WindowTimeoutMs);
    ASSERT_FALSE(IsAllBlack(title)) << c.what << ": no title";
    // Down to the score item, Z for the reset prompt, Down to its reset choice, Z to reset: the
    // reset reads the score files first, and there are none.
    ASSERT_TRUE(display.HoldKeyUntilPictureChanges(window, "Down", PictureTimeoutMs)) << c.what;
    ASSERT_TRUE(display.HoldKeyUntilPictureChanges(window, "z", PictureTimeoutMs)) << c.what;
    ASSERT_TRUE(display.HoldKeyUntilPictureChanges(window, "Down", PictureTimeoutMs)) << c.what;
    std::system("xdotool keydown z");
    const unsigned long box = display.WaitForWindow(
        [](const std::string& name) { return name == BoxCaption; }, WindowTimeoutMs);
    std::system("xdotool keyup z");
    ASSERT_NE(box, 0u) << c.what << ": no box captioned " << BoxCaption;
    const WindowPicture shown = display.WaitForPicture(
        box, [](const WindowPicture& p) { return LightPixels(p) >= 400; }, PictureTimeoutMs);
    EXPECT_GE(LightPixels(shown), 400) << c.what << ": the box shows no text";
    EXPECT_NE(program.ErrorText().find(BoxCaption + "\n" + BoxText + "\n"), std::string::npos)
        << c.what << ": " << program.ErrorText();
    display.Focus(box);
    std::system("xdotool key Return");
    EXPECT_EQ(program.WaitForExit(ExitTimeoutMs), "0") << c.what;
  }
}

}  // namespace
