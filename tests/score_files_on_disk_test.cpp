// Score files on real disks: links, owners and modes kept, shared files in read-only folders, other
// players' permissions, folders and FIFOs in their place, a full disk, and no file ever added.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/file_steps.h"
#include "tests/scripted_kit.h"

namespace fs = std::filesystem;

namespace {

// Two users of the machine besides root: the player, and another user in the player's group.
constexpr uid_t Player = 65534;
constexpr uid_t OtherUser = 65533;
constexpr gid_t PlayersGroup = 65534;

// The last guard against a child that hangs, such as in the open of a FIFO.
constexpr int ChildSeconds = 30;

const std::vector<int> OldTable = {900, 800, 700, 600, 500};
const std::vector<int> Defaults = {500, 400, 300, 200, 100};
// A game of 1200 points entered into OldTable.
const std::vector<int> EnteredTable = {1200, 900, 800, 700, 600};

// Runs body in a child process and gives what it reports. A child that has not finished by the
// deadline is killed, so that nothing it does can hang the test.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) {
    return "no pipe";
  }
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // Nothing may unwind out of the child into the test that forked it.
    std::string report;
    try {
      report = body();
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    }
    bool sent = write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return "no child";
  }
  std::string report;
  bool finished = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ChildSeconds);
  while (!finished) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready = {fds[0], POLLIN, 0};
    int events = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (events < 0 && errno == EINTR) {
      continue;
    }
    if (events <= 0) {
      break;
    }
    char chunk[256];
    ssize_t got = read(fds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    finished = got <= 0;
    report.append(chunk, got > 0 ? static_cast<size_t>(got) : 0);
  }
  if (!finished) {
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  if (!finished) {
    return "still running after " + std::to_string(ChildSeconds) + " s: " + report;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child failed: " + report;
  }
  return report;
}

// In a child: from root to a user without privileges, who keeps the working folder.
bool BecomeUser(uid_t user, gid_t group) {
  return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
}

// Runs the results of a game of the mode that scored 1200 over the file in the working folder, as
// the main loop would, and tells how they ended: "saved" (back on the title, no box), "box
// before the table", "box after the label", or what else happened.
std::string PlayResults(int mode = ModeF) {
  ScriptedKit kit;
  GameState game;
  SetUpFinishedGame(game, mode, 1200);
  RunResults(game);
  bool labelShown = kit.FirstFrameDrawing("image/kousin.png") >= 0;
  if (kit.MessageBoxes.empty() && kit.ShutDownCalls == 0 && game.Screen == ScreenTitle &&
      labelShown) {
    return "saved";
  }
  bool endedAfterBox = kit.MessageBoxes.size() == 1 && kit.ShutDownCalls == 1 &&
                       kit.Events.back() == "ShutDownKit" && game.KitShutDown == 1;
  if (endedAfterBox) {
    return labelShown ? "box after the label" : "box before the table";
  }
  return std::to_string(kit.MessageBoxes.size()) + " boxes, " + std::to_string(kit.ShutDownCalls) +
         " shut-downs, screen " + std::to_string(game.Screen);
}

std::string ResetAll() {
  GameState game;
  SetStartValues(game);
  return ResetScoreFiles(game) ? "reset" : "failed";
}

std::string AsPlayer(uid_t user, const std::function<std::string()>& body) {
  return InChild(
      [&] { return BecomeUser(user, PlayersGroup) ? body() : "cannot become the user"; });
}

struct Owner {
  uid_t User;
  gid_t Group;
  mode_t Mode;
  bool operator==(const Owner& other) const {
    return User == other.User && Group == other.Group && Mode == other.Mode;
  }
};

std::ostream& operator<<(std::ostream& out, const Owner& owner) {
  return out << owner.User << ":" << owner.Group << " mode " << std::oct << owner.Mode << std::dec;
}

Owner OwnerOf(const std::string& path) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) {
    return {0, 0, 0};
  }
  return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

// A play folder holding the three score files; whatever a test adds to it, links, folders and
// FIFOs included, goes with it.
struct PlayFolder {
  TempPlayFolder Folder;
  PlayFolder() {
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      Folder.WriteFile(name, ScoreFileBytes(OldTable));
    }
  }
  ~PlayFolder() {
    std::error_code error;
    fs::permissions(Folder.Path(), fs::perms::owner_all, error);
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder.Path(), error)) {
      entries.push_back(entry.path());
    }
    for (const fs::path& entry : entries) {
      fs::remove_all(entry, error);
    }
  }
  std::string At(const std::string& name) const { return Folder.Path() + "/" + name; }
  std::vector<unsigned char> Bytes(const std::string& name) const { return Folder.ReadFile(name); }
  // Every path under the folder, sorted, with what each one is.
  std::vector<std::string> Tree() const {
    std::vector<std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder.Path())) {
      fs::file_status status = entry.symlink_status();
      std::string kind = fs::is_symlink(status)     ? " -> " + fs::read_symlink(entry).string()
                         : fs::is_directory(status) ? "/"
                         : fs::is_fifo(status)      ? " (fifo)"
                                                    : "";
      tree.push_back(entry.path().lexically_relative(Folder.Path()).string() + kind);
    }
    std::sort(tree.begin(), tree.end());
    return tree;
  }
};

bool Root() { return geteuid() == 0; }

const char* const NeedsRoot =
    "needs root, to give files to other users and to play one of them in a child";

TEST(ScoreFilesOnDisk, SavesAndResetsWriteThroughLinksAndKeepThem) {
  PlayFolder play;
  fs::create_directory(play.At("shared"));
  // A symbolic link to a long file, which the save cuts through the link, and a hard link.
  std::vector<unsigned char> longFile = ScoreFileBytes(OldTable);
  longFile.insert(longFile.end(), {1, 2, 3, 4, 5});
  play.Folder.WriteFile("shared/tableF.dat", longFile);
  fs::remove(play.At("scoredataF.dat"));
  fs::create_symlink("shared/tableF.dat", play.At("scoredataF.dat"));
  fs::create_hard_link(play.At("scoredataM.dat"), play.At("shared/tableM.dat"));
  const std::vector<std::string> tree = play.Tree();

  EXPECT_EQ(PlayResults(ModeF), "saved");
  EXPECT_EQ(PlayResults(ModeM), "saved");
  EXPECT_EQ(play.Tree(), tree);
  EXPECT_EQ(play.Bytes("shared/tableF.dat"), ScoreFileBytes(EnteredTable));
  EXPECT_EQ(play.Bytes("shared/tableM.dat"), ScoreFileBytes(EnteredTable));
  EXPECT_TRUE(fs::equivalent(play.At("scoredataM.dat"), play.At("shared/tableM.dat")));
  EXPECT_EQ(fs::hard_link_count(play.At("scoredataM.dat")), 2u);

  EXPECT_EQ(ResetAll(), "reset");
  EXPECT_EQ(play.Tree(), tree);
  EXPECT_EQ(play.Bytes("shared/tableF.dat"), ScoreFileBytes(Defaults));
  EXPECT_EQ(play.Bytes("shared/tableM.dat"), ScoreFileBytes(Defaults));
  EXPECT_EQ(play.Bytes("scoredataY.dat"), ScoreFileBytes(Defaults));
}

TEST(ScoreFilesOnDisk, SavesAndResetsAddNothingToAFolderOfScoreFilesAndAssets) {
  PlayFolder play;
  for (const char* folder : {"image", "sound"}) {
    fs::create_directory(play.At(folder));
  }
  play.Folder.WriteFile("image/title.png", {0x89, 'P', 'N', 'G'});
  play.Folder.WriteFile("sound/fall06.wav", {'R', 'I', 'F', 'F'});
  play.Folder.WriteFile("scoredataM.dat", std::vector<unsigned char>(25, 0));
  play.Folder.WriteFile("scoredataY.dat", {1, 2, 3});
  const std::vector<std::string> tree = play.Tree();
  for (int mode : {ModeF, ModeM, ModeY}) {
    EXPECT_EQ(PlayResults(mode), "saved") << "mode " << mode;
  }
  EXPECT_EQ(ResetAll(), "reset");
  EXPECT_EQ(play.Tree(), tree);
  for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
    EXPECT_EQ(play.Bytes(name), ScoreFileBytes(Defaults)) << name;
  }
}

// The one that saved last does not take the file over: a file of another user that root or a
// member of its group saves stays that user's, with its group and mode, and its owner can still
// save it.
TEST(ScoreFilesOnDisk, SavesKeepOwnerGroupAndModeSoEveryoneCanStillSave) {
  if (!Root()) {
    GTEST_SKIP() << NeedsRoot;
  }
  PlayFolder play;
  const std::string file = play.At("scoredataF.dat");
  ASSERT_EQ(chown(file.c_str(), OtherUser, PlayersGroup), 0);
  ASSERT_EQ(chmod(file.c_str(), 0664), 0);
  ASSERT_EQ(chmod(play.Folder.Path().c_str(), 0755), 0);
  const Owner owner = {OtherUser, PlayersGroup, 0664};

  EXPECT_EQ(PlayResults(), "saved") << "as root";
  EXPECT_EQ(OwnerOf(file), owner) << "after root saved";
  EXPECT_EQ(AsPlayer(Player, [] { return PlayResults(); }), "saved") << "as a member of the group";
  EXPECT_EQ(OwnerOf(file), owner) << "after a member of the group saved";
  EXPECT_EQ(AsPlayer(OtherUser, [] { return PlayResults(); }), "saved") << "as the owner";
  EXPECT_EQ(OwnerOf(file), owner) << "after the owner saved";
  EXPECT_EQ(play.Bytes("scoredataF.dat"), ScoreFileBytes({1200, 1200, 1200, 900, 800}));
}

// Scores shared the usual way: files the player may write in a folder the player may not.
TEST(ScoreFilesOnDisk, PlayerSavesAndResetsSharedFilesInAReadOnlyFolderButNotAReadOnlyFile) {
  if (!Root()) {
    GTEST_SKIP() << NeedsRoot;
  }
  struct Case {
    const char* Name;
    mode_t FolderMode;
    uid_t FileOwner;
    mode_t FileMode;
    const char* Outcome;
  };
  const std::vector<Case> cases = {
      {"file writable by all in a read-only folder", 0555, 0, 0666, "saved"},
      {"file writable by the group in a read-only folder", 0555, OtherUser, 0664, "saved"},
      {"read-only file in a folder writable by all", 0777, 0, 0644, "box after the label"},
  };
  for (const Case& c : cases) {
    PlayFolder play;
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      ASSERT_EQ(chown(play.At(name).c_str(), c.FileOwner, PlayersGroup), 0);
      ASSERT_EQ(chmod(play.At(name).c_str(), c.FileMode), 0);
    }
    ASSERT_EQ(chmod(play.Folder.Path().c_str(), c.FolderMode), 0);
    const std::vector<std::string> tree = play.Tree();
    const Owner owner = {c.FileOwner, PlayersGroup, c.FileMode};
    bool saves = std::string(c.Outcome) == "saved";

    EXPECT_EQ(AsPlayer(Player, [] { return PlayResults(); }), c.Outcome) << c.Name;
    EXPECT_EQ(play.Bytes("scoredataF.dat"), ScoreFileBytes(saves ? EnteredTable : OldTable))
        << c.Name;
    EXPECT_EQ(AsPlayer(Player, ResetAll), saves ? "reset" : "failed") << c.Name;
    for (const char* name : {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"}) {
      EXPECT_EQ(play.Bytes(name), ScoreFileBytes(saves ? Defaults : OldTable)) << c.Name;
      EXPECT_EQ(OwnerOf(play.At(name)), owner) << c.Name << ", " << name;
    }
    EXPECT_EQ(play.Tree(), tree) << c.Name;
  }
}

// A score path that leads to no regular file counts as a file that cannot be opened, before any
// open: a FIFO would otherwise block the open for good, a folder would read as a table of zeros.
TEST(ScoreFilesOnDisk, PathsThatAreNoRegularFileShowTheBoxAndAreLeftAlone) {
  struct Kind {
    const char* Name;
    void (*Make)(const std::string& path);
  };
  const std::vector<Kind> kinds = {
      {"folder", [](const std::string& path) { fs::create_directory(path); }},
      {"FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0666); }},
      {"link to a folder",
       [](const std::string& path) {
         fs::create_directory(path + ".folder");
         fs::create_symlink(fs::path(path).filename().string() + ".folder", path);
       }},
      {"link to a FIFO",
       [](const std::string& path) {
         mkfifo((path + ".fifo").c_str(), 0666);
         fs::create_symlink(fs::path(path).filename().string() + ".fifo", path);
       }},
      {"link to /dev/null", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
      {"link to nothing", [](const std::string& path) { fs::create_symlink("nothing.dat", path); }},
  };
  for (const Kind& kind : kinds) {
    PlayFolder play;
    fs::remove(play.At("scoredataM.dat"));
    kind.Make(play.At("scoredataM.dat"));
    const std::vector<std::string> tree = play.Tree();
    std::string report = InChild([] {
      GameState game;
      SetStartValues(game);
      return "results: " + PlayResults(ModeM) +
             "; save: " + (WriteScoreTable(game, ModeM) ? "made" : "refused") +
             "; reset: " + ResetAll();
    });
    EXPECT_EQ(report, "results: box before the table; save: refused; reset: failed") << kind.Name;
    EXPECT_EQ(play.Tree(), tree) << kind.Name;
    // The reset stops at the second file: the first is reset, the third untouched.
    EXPECT_EQ(play.Bytes("scoredataF.dat"), ScoreFileBytes(Defaults)) << kind.Name;
    EXPECT_EQ(play.Bytes("scoredataY.dat"), ScoreFileBytes(OldTable)) << kind.Name;
  }
}

// On a disk with no room left the save goes over the blocks the file already owns; a file that
// owns none is refused and stays as it was. The disk is a small tmpfs mounted over the play
// folder in a mount namespace of the child's own, which goes with the child whatever happens.
TEST(ScoreFilesOnDisk, FullDiskSavesInPlaceOrRefusesWithTheOldFileWhole) {
  if (!Root()) {
    GTEST_SKIP() << "needs root, to mount a small tmpfs";
  }
  TempPlayFolder folder;
  std::string path = folder.Path();
  std::string report = InChild([&folder, path] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") != 0 || chdir(path.c_str()) != 0) {
      return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
    }
    std::vector<unsigned char> longFile = ScoreFileBytes(OldTable);
    longFile.insert(longFile.end(), {1, 2, 3, 4, 5});
    const std::vector<std::vector<unsigned char>> before = {ScoreFileBytes(OldTable), longFile, {}};
    const char* const names[3] = {"scoredataF.dat", "scoredataM.dat", "scoredataY.dat"};
    for (int k = 0; k < 3; ++k) {
      folder.WriteFile(names[k], before[static_cast<size_t>(k)]);
    }
    int filler = open("filler", O_WRONLY | O_CREAT, 0600);
    std::vector<char> block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    bool full = errno == ENOSPC;
    close(filler);
    if (!full) {
      return std::string("the disk did not fill up: ") + std::strerror(errno);
    }
    std::string outcomes;
    for (int k = 0; k < 3; ++k) {
      std::string outcome = PlayResults(ModeF + k);
      std::vector<unsigned char> after = folder.ReadFile(names[k]);
      if (outcome == "saved" && after == ScoreFileBytes(EnteredTable)) {
        outcomes += "saved;";
      } else if (outcome == "box after the label" && after == before[static_cast<size_t>(k)]) {
        outcomes += "refused, file as it was;";
      } else {
        outcomes += outcome + " and " + std::to_string(after.size()) + " bytes;";
      }
    }
    return outcomes;
  });
  if (report.rfind("skip: ", 0) == 0) {
    GTEST_SKIP() << report;
  }
  // A file of 20 bytes and a longer one are saved; an empty one may be refused.
  EXPECT_TRUE(report == "saved;saved;saved;" || report == "saved;saved;refused, file as it was;")
      << report;
}

// --- Shared files: another copy's save, its lock, a file swapped under the game, planted links.

// A game of 1200 points entered into what another player's save left in the file.
const std::vector<int> OtherPlayersTable = {10000, 5000, 1000, 800, 600};
const std::vector<int> BothRecords = {10000, 5000, 1200, 1000, 800};

std::string SaveOtherPlayersTable() {
  GameState game;
  SetStartValues(game);
  game.Table = {{10000, 5000, 1000, 800, 600}};
  return WriteScoreTable(game, ModeF) ? "saved" : "failed";
}

std::vector<std::vector<std::string>> Pictures(const ScriptedKit& kit) {
  std::vector<std::vector<std::string>> pictures;
  for (const FrameRecord& frame : kit.Frames) {
    pictures.push_back(ScriptedKit::Picture(frame));
  }
  return pictures;
}

// Another player's game ends and saves while this one's results wait at the table: its records
// stay, this game's score goes in among them, and this screen shows what it shows without it.
TEST(ScoreFilesOnDisk, ARecordSavedWhileTheResultsWaitStaysAndTheScreenIsUnchanged) {
  std::vector<std::vector<std::string>> alone;
  {
    PlayFolder play;
    ScriptedKit kit;
    GameState game;
    SetUpFinishedGame(game, ModeF, 1200);
    RunResults(game);
    ASSERT_EQ(play.Bytes("scoredataF.dat"), ScoreFileBytes(EnteredTable));
    alone = Pictures(kit);
  }
  PlayFolder play;
  ScriptedKit kit;
  std::string otherSave = "not made";
  kit.OnWaitForAnyInput = [&otherSave](ScriptedKit&) {
    if (otherSave == "not made") {
      otherSave = InChild(SaveOtherPlayersTable);
    }
  };
  GameState game;
  SetUpFinishedGame(game, ModeF, 1200);
  RunResults(game);
  EXPECT_EQ(otherSave, "saved");
  EXPECT_EQ(game.Screen, ScreenTitle);
  EXPECT_TRUE(kit.MessageBoxes.empty());
  EXPECT_EQ(play.Bytes("scoredataF.dat"), ScoreFileBytes(BothRecords));
  EXPECT_EQ(Pictures(kit), alone);
}

// A copy that holds the file's lock for a moment is waited for, and its table is the one the score
// goes into; one that never lets go holds the save up for about a second, and the game says so.
TEST(ScoreFilesOnDisk, AnotherCopysLockIsWaitedForAtMostAboutASecond) {
  struct Case {
    const char* Name;
    int HoldMs;  // -1: until the test lets go
    double LeastMs;
    double MostMs;
    bool Says;
  };
  const std::vector<Case> cases = {
      {"held for 300 ms", 300, 250, 900, false},
      {"held for good", -1, 900, 5000, true},
  };
  for (const Case& c : cases) {
    PlayFolder play;
    int ready[2];
    int letGo[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(letGo), 0);
    std::fflush(nullptr);
    pid_t holder = fork();
    if (holder == 0) {
      // Another copy in the middle of a save: it holds the lock, then writes its table.
      close(ready[0]);
      close(letGo[1]);
      int file = open("scoredataF.dat", O_RDWR);
      bool locked = file >= 0 && flock(file, LOCK_EX) == 0;
      if (!locked || write(ready[1], "l", 1) != 1) {
        _exit(1);
      }
      char byte;
      if (c.HoldMs < 0) {
        while (read(letGo[0], &byte, 1) > 0) {
        }
        _exit(0);
      }
      usleep(static_cast<useconds_t>(c.HoldMs) * 1000);
      std::vector<unsigned char> bytes = ScoreFileBytes(OtherPlayersTable);
      _exit(pwrite(file, bytes.data(), bytes.size(), 0) == 20 ? 0 : 1);
    }
    close(ready[1]);
    close(letGo[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << c.Name;
    GameState game;
    SetStartValues(game);
    testing::internal::CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    bool saved = SaveEnteredScore(game, ModeF, 1200);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string said = testing::internal::GetCapturedStderr();
    close(letGo[1]);
    int status = 0;
    waitpid(holder, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.Name;
    EXPECT_TRUE(saved) << c.Name;
    EXPECT_GE(ms, c.LeastMs) << c.Name;
    EXPECT_LE(ms, c.MostMs) << c.Name;
    EXPECT_EQ(play.Bytes("scoredataF.dat"),
              ScoreFileBytes(c.HoldMs < 0 ? EnteredTable : BothRecords))
        << c.Name;
    EXPECT_EQ(said.find("KUMORIN2013: could not lock scoredataF.dat within a second") !=
                  std::string::npos,
              c.Says)
        << c.Name << ": " << said;
  }
}

// Whoever may write the play folder can swap a score file for a FIFO at any moment. Swapped
// before any step of a read or a save, the game never blocks, never writes into the FIFO and
// never takes the save for made: the name no longer leads to the file it wrote.
TEST(ScoreFilesOnDisk, AFileSwappedForAFifoBeforeAnyStepNeverBlocksNorCountsAsSaved) {
  struct Case {
    const char* Call;
    FileStep Step;
  };
  std::vector<Case> cases = {{"read", StepOpen}};
  for (int step = 0; step < FileStepCount; ++step) {
    cases.push_back({"save", static_cast<FileStep>(step)});
  }
  for (const Case& c : cases) {
    std::string where = std::string(c.Call) + ", swapped before " + FileStepNames[c.Step];
    PlayFolder play;
    // A long file, so that the save also cuts.
    std::vector<unsigned char> longFile = ScoreFileBytes(OldTable);
    longFile.insert(longFile.end(), {1, 2, 3, 4, 5});
    play.Folder.WriteFile("scoredataF.dat", longFile);
    ASSERT_EQ(mkfifo(play.At("swap.fifo").c_str(), 0666), 0);
    std::string report = InChild([&c] {
      bool swapped = false;
      FileStepHook hook;
      hook.Before = [&](FileStep step, const std::string& path, int) {
        if (!swapped && step == c.Step && path == "scoredataF.dat") {
          swapped = std::rename("swap.fifo", "scoredataF.dat") == 0;
        }
        return true;
      };
      GameState game;
      SetStartValues(game);
      bool done = std::string(c.Call) == "read" ? ReadScoreTable(game, ModeF)
                                                : SaveEnteredScore(game, ModeF, 1200);
      return std::string(swapped ? "swapped, " : "not swapped, ") + (done ? "done" : "refused");
    });
    EXPECT_EQ(report, "swapped, refused") << where;
    EXPECT_EQ(play.Tree(), (std::vector<std::string>{"scoredataF.dat (fifo)", "scoredataM.dat",
                                                     "scoredataY.dat"}))
        << where;
  }
}

// Replaces name, if it is there, with a link to target: "linked", or why not.
std::string Relink(const std::string& target, const std::string& name) {
  if ((unlink(name.c_str()) != 0 && errno != ENOENT) ||
      symlink(target.c_str(), name.c_str()) != 0) {
    return std::string("cannot link: ") + std::strerror(errno);
  }
  return "linked";
}

// In a play folder that others may write, another user puts a link to a file of the player's in
// place of a score file. The game follows no link that anyone but the player, root or the folder's
// owner made, on the way to the file or at its end: the box, and the player's file as it was. The
// player's own links and root's still lead to their tables.
TEST(ScoreFilesOnDisk, LinksThatAnotherUserPlantedAreNotFollowedButThePlayersAndRootsAre) {
  if (!Root()) {
    GTEST_SKIP() << NeedsRoot;
  }
  struct Folder {
    const char* Name;
    mode_t Mode;
  };
  const std::vector<Folder> folders = {{"sticky folder writable by all", 01777},
                                       {"folder writable by the group", 0775}};
  struct Plant {
    const char* Name;
    const char* PlayersLinkF;  // what the player's own link of mode F leads to, or null for none
    const char* OthersLink;    // the name the other user makes a link to the player's home
    const char* OthersTarget;  // in the player's home
  };
  const std::vector<Plant> plants = {
      {"a link to the player's notes", nullptr, "scoredataF.dat", "notes.txt"},
      {"a link on the way, behind the player's own link", "shared/notes.txt", "shared", ""},
  };
  for (const Folder& folder : folders) {
    for (const Plant& plant : plants) {
      std::string where = std::string(folder.Name) + ", " + plant.Name;
      PlayFolder play;
      // The player's notes, in a folder only the player may enter.
      fs::create_directory(play.At("home"));
      std::vector<unsigned char> notes(8893, 'n');
      play.Folder.WriteFile("home/notes.txt", notes);
      play.Folder.WriteFile("home/tableM.dat", ScoreFileBytes(OldTable));
      for (const char* name : {"home", "home/notes.txt", "home/tableM.dat"}) {
        ASSERT_EQ(chown(play.At(name).c_str(), Player, PlayersGroup), 0);
      }
      ASSERT_EQ(chmod(play.At("home").c_str(), 0700), 0);
      // Root's table for mode Y, behind root's link.
      fs::create_directory(play.At("admin"));
      play.Folder.WriteFile("admin/tableY.dat", ScoreFileBytes(OldTable));
      ASSERT_EQ(chmod(play.At("admin/tableY.dat").c_str(), 0666), 0);
      ASSERT_EQ(Relink("admin/tableY.dat", play.At("scoredataY.dat")), "linked");
      // The score files the player makes links are the player's; mode F's is the other user's
      // where the other user replaces it.
      ASSERT_EQ(chown(play.At("scoredataF.dat").c_str(),
                      plant.PlayersLinkF != nullptr ? Player : OtherUser, PlayersGroup),
                0);
      ASSERT_EQ(chown(play.At("scoredataM.dat").c_str(), Player, PlayersGroup), 0);
      ASSERT_EQ(chown(play.Folder.Path().c_str(), 0, PlayersGroup), 0);
      ASSERT_EQ(chmod(play.Folder.Path().c_str(), folder.Mode), 0);
      EXPECT_EQ(AsPlayer(Player, [] { return Relink("home/tableM.dat", "scoredataM.dat"); }),
                "linked")
          << where;
      if (plant.PlayersLinkF != nullptr) {
        EXPECT_EQ(AsPlayer(Player, [&] { return Relink(plant.PlayersLinkF, "scoredataF.dat"); }),
                  "linked")
            << where;
      }
      const std::string target = (fs::path(play.At("home")) / plant.OthersTarget).string();
      EXPECT_EQ(AsPlayer(OtherUser, [&] { return Relink(target, plant.OthersLink); }), "linked")
          << where;
      const std::vector<std::string> tree = play.Tree();

      EXPECT_EQ(AsPlayer(Player, [] { return PlayResults(ModeF); }), "box before the table")
          << where;
      EXPECT_EQ(AsPlayer(Player, ResetAll), "failed") << where;
      EXPECT_EQ(play.Bytes("home/notes.txt"), notes) << where;
      EXPECT_EQ(AsPlayer(Player, [] { return PlayResults(ModeM); }), "saved") << where;
      EXPECT_EQ(AsPlayer(Player, [] { return PlayResults(ModeY); }), "saved") << where;
      EXPECT_EQ(play.Bytes("home/tableM.dat"), ScoreFileBytes(EnteredTable)) << where;
      EXPECT_EQ(play.Bytes("admin/tableY.dat"), ScoreFileBytes(EnteredTable)) << where;
      EXPECT_EQ(play.Tree(), tree) << where;
    }
  }
}

}  // namespace
