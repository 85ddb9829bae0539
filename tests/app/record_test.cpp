// `--record FILE`: a headless run driven by an input script records what Input sampled; the
// recording played back with the same seed gives the same event stream (scene loads, log
// lines, preference writes), and recording the playback gives the same recording again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;
using testing_support::runGame;

// Checks that a recording is a faithful input script. Each case writes its script to a temporary
// folder, runs the game on it while recording, then feeds that recording back under the same
// arguments and records again. The two runs must agree in their events, and the two recordings
// must agree byte for byte. A separate test covers a record path that cannot be a file.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Events are compared as whole JSON texts, so a difference in any field, or in their order, fails
// the test.
std::vector<std::string> stream(const GameRun& run) {
  std::vector<std::string> out;
  for (const auto& e : run.events) out.push_back(e.dump());
  return out;
}

// The arguments go to both runs unchanged, which keeps scene, seed and length equal. The name ends
// up in the folder name and in the test's own name, so it must be unique and hold only letters,
// digits and underscores.
struct Case {
  const char* name;
  std::string args;    // scene and length
  std::string script;  // the input script's text
  std::vector<std::string> recordedActions;  // actions the recording must hold
};

std::string contentScript(const char* file) { return readFile(fs::path(COGMARCH_CONTENT_DIR) / "input" / file); }

// Keys, mouse buttons and glides, both sticks and the triggers, all in one level run.
const char* kMixed =
    "{\"frame\": 5, \"action\": \"move\", \"to\": [600, 300], \"frames\": 10}\n"
    "{\"frame\": 20, \"action\": \"hold\", \"key\": \"w\", \"frames\": 30}\n"
    "{\"frame\": 30, \"action\": \"hold\", \"key\": \"left shift\", \"frames\": 12}\n"
    "{\"frame\": 40, \"action\": \"click\", \"at\": [640, 360], \"button\": 0}\n"
    "{\"frame\": 60, \"action\": \"stick\", \"stick\": \"left\", \"to\": [0.5, 1], \"frames\": 20}\n"
    "{\"frame\": 70, \"action\": \"stick\", \"stick\": \"right\", \"to\": [-0.75, 0.25], \"frames\": 8}\n"
    "{\"frame\": 90, \"action\": \"stick\", \"stick\": \"triggers\", \"to\": [0, 1], \"frames\": 3}\n"
    "{\"frame\": 100, \"action\": \"hold\", \"key\": \"pad a\"}\n";

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"keys_mouse_sticks", "--scene 1 --frames 150", kMixed, {"hold", "move", "stick"}},
      {"touches", "--scene lock_demo --seed 12345 --seconds 14", contentScript("lock_demo.jsonl"), {"swipe"}},
      {"pause_menu", "--scene 1 --seconds 6", contentScript("pause_menu.jsonl"), {"hold"}},
  };
  return all;
}

class Recording : public ::testing::TestWithParam<Case> {};

TEST_P(Recording, PlaysBackToTheSameEventStream) {
  const Case& c = GetParam();
  // Process id and case name keep runs side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-record-" + std::to_string(::getpid()) + "-" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "script.jsonl", first = dir / "first.jsonl", second = dir / "second.jsonl";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(script, std::ios::binary) << c.script;

  GameRun original = runGame(c.args + " --input \"" + script.string() + "\" --record \"" + first.string() + "\"");
  ASSERT_EQ(original.exitCode, 0) << original.output;
  const std::string recorded = readFile(first);
  // An action that changes no event could be lost without the comparison of streams noticing, so
  // each expected kind is looked for in the text itself, in compact form without a space after the
  // colon.
  for (const std::string& action : c.recordedActions)
    EXPECT_NE(recorded.find("\"action\":\"" + action + "\""), std::string::npos) << action << " missing in\n" << recorded;

  GameRun replay = runGame(c.args + " --input \"" + first.string() + "\" --record \"" + second.string() + "\"");
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  // Two empty streams would compare equal and prove nothing.
  EXPECT_FALSE(original.events.empty());
  EXPECT_EQ(stream(replay), stream(original));
  EXPECT_EQ(readFile(second), recorded);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Runs, Recording, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(RecordOption, AFolderInTheWayIsABadCommandLine) {
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-record-dir-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  GameRun run = runGame("--scene demo --frames 2 --record \"" + dir.string() + "\"");
  // The folder exists under the very path given for the file, and the run must end with exit code
  // 2.
  EXPECT_EQ(run.exitCode, 2) << run.output;
  fs::remove_all(dir);
}

}  // namespace
