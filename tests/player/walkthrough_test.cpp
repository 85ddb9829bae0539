// The built game, headless, playing level 1 from its walkthrough script: the flashlight goes
// off and on, shots hit the crates, and the level leads on to the next loading screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Played {
  int exitCode = -1;
  std::vector<std::string> scenes;    // in load order
  std::vector<std::string> lines;     // log lines, in order
  std::vector<std::string> problems;  // warnings and errors
  double firstLoadOf(const std::string& scene) const { return sceneTimes.count(scene) ? sceneTimes.at(scene) : -1; }
  std::map<std::string, double> sceneTimes;
  std::map<std::string, double> firstLineTimes;
};

Played play(const fs::path& dir, const std::string& script, double seconds) {
  const fs::path events = dir / "events.jsonl";
  const std::string cmd = std::string("\"") + COGMARCH_GAME_EXE + "\" --headless --scene 1 --prefs \"" +
                          (dir / "prefs.json").string() + "\" --input \"" +
                          (fs::path(COGMARCH_CONTENT_DIR) / "input" / script).string() + "\" --events \"" +
                          events.string() + "\" --seconds " + std::to_string(seconds) + " > \"" +
                          (dir / "game.log").string() + "\" 2>&1";
  Played run;
  run.exitCode = std::system(cmd.c_str());
  std::ifstream in(events);
  std::string line;
  while (std::getline(in, line)) {
    const Json e = Json::parse(line);
    const std::string kind = e.value("kind", "");
    const double t = e.value("time", 0.0);
    if (kind == "scene") {
      const std::string name = e.value("name", "");
      run.scenes.push_back(name);
      run.sceneTimes.emplace(name, t);
    }
    if (kind != "log") continue;
    const std::string text = e.value("text", "");
    if (e.value("level", "") != "log") run.problems.push_back(text);
    else {
      run.lines.push_back(text);
      run.firstLineTimes.emplace(text, t);
    }
  }
  return run;
}

TEST(LevelOneWalkthrough, SwitchesTheLightShootsTheCratesAndLeadsOn) {
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-level1-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Played run = play(dir, "walk_1.jsonl", 74);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.problems.empty()) << run.problems.front();
  EXPECT_EQ(run.scenes, (std::vector<std::string>{"1", "Load2"}));
  // The exit comes into play only once the key has opened the corridor and the player is
  // through the back door upstairs.
  EXPECT_GT(run.firstLoadOf("Load2"), 65.0);

  // The two switches of the "Light" button, in that order.
  std::vector<std::string> switches;
  for (const auto& l : run.lines)
    if (l == "Flashlight on" || l == "Flashlight off") switches.push_back(l);
  EXPECT_EQ(switches, (std::vector<std::string>{"Flashlight off", "Flashlight on"}));

  // Shots hit the crates ahead, and every later tap fires too, before the level ends.
  int crateHits = 0;
  for (const auto& [text, t] : run.firstLineTimes)
    if (text.rfind("Projectile hit Crate", 0) == 0) {
      EXPECT_LT(t, run.firstLoadOf("Load2"));
      ++crateHits;
    }
  EXPECT_GE(crateHits, 1);
  int hits = 0;
  for (const auto& l : run.lines) hits += l.rfind("Projectile hit ", 0) == 0;
  EXPECT_GE(hits, 3);
  fs::remove_all(dir);
}

}  // namespace
