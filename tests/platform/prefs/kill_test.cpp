// The game killed with SIGKILL at random moments while it writes preferences: every write
// that had returned before the kill is in the store afterwards, and the store always reads
// back without being kept aside as corrupt.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string key(int trial, int i) {
  std::string k = "t";
  k += std::to_string(trial);
  k += '_';
  k += std::to_string(i);
  return k;
}

// Runs in the child: writes keys one after another, telling the parent after each write has
// returned, until it is killed.
[[noreturn]] void writeUntilKilled(const std::string& file, int trial, int report) {
  Prefs prefs(file, nullptr);
  for (int i = 0;; ++i) {
    prefs.setInt(key(trial, i), i + 1);
    if (::write(report, &i, sizeof i) != sizeof i) ::_exit(1);
  }
}

TEST(PrefsKill, EveryCommittedKeySurvivesAKillAtAnyMoment) {
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "prefs.json").string();
  std::mt19937 rng(20240611);  // a fixed seed: the same kill moments on every run
  // The kill comes after a few writes have returned, then at a moment within about the
  // next write (a write takes around a millisecond: two fsyncs), wherever the writer is.
  std::uniform_int_distribution<int> writesFirst(0, 4);
  std::uniform_int_distribution<int> delayMicros(0, 2000);
  constexpr int kTrials = 60;
  std::vector<int> committed;  // per trial
  for (int trial = 0; trial < kTrials; ++trial) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      writeUntilKilled(file, trial, fds[1]);
    }
    ::close(fds[1]);
    int last = -1, n;
    for (int k = writesFirst(rng); k > 0 && ::read(fds[0], &n, sizeof n) == sizeof n; --k) last = n;
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    while (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
    ::close(fds[0]);
    committed.push_back(last + 1);

    Log log;
    LogCapture logs(log);
    Prefs check(file, &log);
    EXPECT_EQ(logs.count(LogLevel::Warning) + logs.count(LogLevel::Error), 0) << "trial " << trial;
    for (int t = 0; t <= trial; ++t)
      for (int i = 0; i < committed[static_cast<size_t>(t)]; ++i)
        ASSERT_EQ(check.getInt(key(t, i), 0), i + 1) << "trial " << t << " key " << i << " lost";
  }
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
  int total = 0;
  for (int c : committed) total += c;
  EXPECT_GT(total, kTrials) << "too few writes returned before the kills to test anything";
  fs::remove_all(dir);
}

}  // namespace
