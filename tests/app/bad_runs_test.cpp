// The game run with command lines and surroundings that used to abort it, hang it, lose
// data or report success falsely: each is a message and a telling exit status (2: cannot
// start, 1: an output could not be written).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/run_game.h"

using testing_support::runGame;
namespace fs = std::filesystem;

namespace {

// Each test works in its own directory, named after the process id and the running test, so test
// processes running side by side don't disturb each other. It is emptied before the test as well
// as after, because a crashed run with the same id may have left files behind.
struct GameRuns : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cogmarch-runs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Quoted because runGame takes all its arguments as one string: a temporary path with a space in
  // it would otherwise split into two arguments.
  std::string at(const std::string& rel) const { return "\"" + (dir / rel).string() + "\""; }
};

TEST_F(GameRuns, BadNumbersAndPathsOnTheCommandLineAreRefused) {
  // The folder holds a nested file, so it is a real, non-empty directory when it is passed as the
  // input script and as the preferences store.
  fs::create_directories(dir / "folder" / "inside");
  std::ofstream(dir / "folder" / "inside" / "save.txt") << "progress";
  // A regular file can't have children, so creating plain-file/sub as the output directory has to
  // fail.
  std::ofstream(dir / "plain-file") << "x";
  struct Case {
    std::string args;
    const char* expected;
  };
  const Case cases[] = {
      {"--fps nan --frames 5", "--fps"},
      {"--fps inf --frames 5", "--fps"},
      {"--seconds nan --frames 5", "--seconds"},
      {"--seconds -inf --frames 5", "--seconds"},
      {"--dump-at nan --frames 5", "--dump-at"},
      {"--screenshot-at inf --frames 5", "--screenshot-at"},
      {"--scene demo --frames 5 --input " + at("folder"), "--input"},
      {"--scene demo --frames 5 --prefs " + at("folder"), "--prefs"},
      {"--scene demo --frames 5 --dump-at 0 --out " + at("plain-file/sub"), "--out"},
      {"--scene \"\xff\xfe\" --frames 5", "could not load the first scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto run = runGame(c.args);
    // The status alone would also pass if the run was refused for some other reason, so the output
    // must name the option at fault too.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside")) << "the folder named as a store is left alone";
  EXPECT_FALSE(fs::exists(dir / "folder.corrupt-1"));
}

TEST_F(GameRuns, TextThatIsNotUtf8ReachesTheEventStreamReplaced) {
  auto run = runGame("--scene \"Lost\xff\" --frames 1");
  bool found = false;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: the lone FF byte after "Lost"
  // must arrive as that.
  for (auto& t : run.texts("log")) found = found || t.find("Lost\xef\xbf\xbd") != std::string::npos;
  EXPECT_TRUE(found) << run.output;
}

TEST_F(GameRuns, OutputsThatCannotBeWrittenMakeTheRunFail) {
  fs::create_directories(dir / "out" / "dump-0.json");  // a folder where the snapshot goes
  struct Case {
    std::string args;
    const char* expected;
  };
  const Case cases[] = {
      {"--scene demo --frames 10 --dump-at 0.05 --out " + at("out"), "Snapshot not written"},
      {"--scene demo --frames 10 --events /dev/full", "event stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // /dev/full is a Linux device on which every write fails for lack of space; where it doesn't
    // exist, the case is skipped.
    if (c.args.find("/dev/full") != std::string::npos && !fs::exists("/dev/full")) continue;
    auto run = runGame(c.args);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
  }
  // The counterpart to the first case: the same arguments with a usable output directory succeed,
  // so the failure above comes from the blocked dump file. The test doesn't create "fine" itself.
  EXPECT_EQ(runGame("--scene demo --frames 10 --dump-at 0.05 --out " + at("fine")).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir / "fine" / "dump-0.json"));
}

TEST_F(GameRuns, TimesTheRunNeverReachesAreAWarningAtTheStart) {
  struct Case {
    std::string args;
    const char* expected;
  };
  const Case cases[] = {
      {"--scene demo --frames 3 --dump-at 10 --out " + at("out"), "--dump-at 10 lies after the end of the run"},
      {"--scene demo --seconds 0.1 --screenshot-at 5 --out " + at("out"), "--screenshot-at 5 lies after the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto run = runGame(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.logged(c.expected)) << run.output;
    auto logs = run.texts("log");
    // Stops here when nothing was logged, since logs[0] would then read past the end.
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find(c.expected), std::string::npos) << "said at the start: " << logs[0];
  }
}

TEST_F(GameRuns, ProblemsFoundWhileTheEngineIsBuiltReachTheConsoleAndTheEvents) {
  std::ofstream(dir / "prefs.json") << "{ not json";
  fs::create_directories(dir / "content" / "scenes");
  fs::create_directories(dir / "content" / "build");
  std::ofstream(dir / "content" / "project.json") << R"({"scenes": ["a"]})";
  std::ofstream(dir / "content" / "scenes" / "a.json") << R"({"objects": [{"name": "Here"}]})";
  // Cut off after the comma, so it can't be parsed, while project.json and its scene "a" stay
  // valid and the run can still finish with 0.
  std::ofstream(dir / "content" / "build" / "extra.json") << R"({"scenes": ["b"], )";
  auto run = runGame("--frames 2 --content " + at("content"), (dir / "prefs.json").string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* text : {"kept aside", "extra.json"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(run.logged(text)) << "in the event stream";
    EXPECT_NE(run.output.find(text), std::string::npos) << "on the console: " << run.output;
  }
  // The unreadable store is renamed, not overwritten.
  EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
}

}  // namespace
