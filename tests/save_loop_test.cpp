// A program saving score tables in a loop, killed at random moments many times over: the score
// file always holds one whole table, the old or the new, never a part of one, and stays alone.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "tests/scripted_kit.h"

namespace {

constexpr int Runs = 150;
constexpr int FewestRuns = 20;        // on a machine so slow that the time runs out first
constexpr int LongestDelayUs = 3000;  // after the program's first save
constexpr int StartTimeoutMs = 5000;
constexpr auto MostTime = std::chrono::seconds(20);

const std::vector<int> FirstTable = {1100, 1000, 900, 800, 700};
const std::vector<int> SecondTable = {2200, 2100, 2000, 1900, 1800};

// Starts the loop on the folder with its standard output on a pipe; the child's id, or -1.
pid_t StartSaveLoop(const std::string& folder, int& output) {
  int fds[2];
  if (pipe(fds) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string program = KUMORIN_SAVE_LOOP_PROGRAM;
  std::vector<char*> argv = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  output = fds[0];
  return child;
}

// True once the program has reported its first finished save.
bool FirstSaveDone(int output) {
  pollfd ready = {output, POLLIN, 0};
  char byte = 0;
  return poll(&ready, 1, StartTimeoutMs) == 1 && read(output, &byte, 1) == 1;
}

TEST(SaveInterrupted, KilledAtRandomMomentsTheScoreFileAlwaysHoldsOneWholeTable) {
  TempPlayFolder folder;
  const std::vector<unsigned char> first = ScoreFileBytes(FirstTable);
  const std::vector<unsigned char> second = ScoreFileBytes(SecondTable);
  folder.WriteFile("scoredataF.dat", first);
  std::mt19937 random(2013);
  std::uniform_int_distribution<int> delayUs(0, LongestDelayUs);
  int seenFirst = 0;
  int seenSecond = 0;
  int runs = 0;
  auto start = std::chrono::steady_clock::now();
  for (; runs < Runs && std::chrono::steady_clock::now() - start < MostTime; ++runs) {
    int output = -1;
    pid_t child = StartSaveLoop(folder.Path(), output);
    ASSERT_GT(child, 0) << "cannot start " << KUMORIN_SAVE_LOOP_PROGRAM;
    bool started = FirstSaveDone(output);
    if (started) {
      usleep(static_cast<useconds_t>(delayUs(random)));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(output);
    ASSERT_TRUE(started) << "run " << runs << ": the loop never saved";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "run " << runs << ": the loop ended by itself with " << WEXITSTATUS(status);

    bool exists = false;
    std::vector<unsigned char> bytes = folder.ReadFile("scoredataF.dat", &exists);
    ASSERT_TRUE(exists) << "run " << runs;
    ASSERT_TRUE(bytes == first || bytes == second)
        << "run " << runs << ": " << bytes.size() << " bytes, neither table";
    // The game never creates a file, not even for a moment in the middle of a save.
    ASSERT_EQ(folder.Files(), std::vector<std::string>{"scoredataF.dat"}) << "run " << runs;
    (bytes == first ? seenFirst : seenSecond) += 1;
  }
  EXPECT_GE(runs, FewestRuns) << "out of time";
  // Killed between its saves and in the middle of them, the loop left both tables in turn.
  EXPECT_GT(seenFirst, 0);
  EXPECT_GT(seenSecond, 0);
  std::printf("%d runs, first table %d times, second %d times\n", runs, seenFirst, seenSecond);
}

}  // namespace
