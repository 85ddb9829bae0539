// The built game, headless, playing the scripted first start (up to level 1) and then a
// later start on the store the first one left: the scenes it goes through and the keys it
// stores.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Played {
  int exitCode = -1;
  std::vector<std::string> scenes;  // in load order
  std::vector<std::string> writes;  // "key=value", in write order
  std::vector<std::string> problems;  // warnings and errors logged
};

class FirstStart : public ::testing::Test {
protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cogmarch-first-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path prefsFile() const { return dir / "prefs.json"; }

  // `script` is a file of content/input, or a path; `extra` goes on the command line.
  Played play(const std::string& script, double seconds, const std::string& label, const std::string& extra = "") {
    fs::path events = dir / (label + ".jsonl");
    fs::path input = fs::path(script).is_absolute() ? fs::path(script) : fs::path(COGMARCH_CONTENT_DIR) / "input" / script;
    std::string cmd = std::string("\"") + COGMARCH_GAME_EXE + "\" --headless --prefs \"" + prefsFile().string() +
                      "\" --input \"" + input.string() + "\" --events \"" + events.string() + "\" --seconds " +
                      std::to_string(seconds) + " " + extra + " > \"" +
                      (dir / (label + ".log")).string() + "\" 2>&1";
    Played run;
    run.exitCode = std::system(cmd.c_str());
    std::ifstream in(events);
    std::string line;
    while (std::getline(in, line)) {
      Json e = Json::parse(line);
      const std::string kind = e.value("kind", "");
      if (kind == "scene") run.scenes.push_back(e.value("name", ""));
      if (kind == "pref") run.writes.push_back(e.value("key", "*") + "=" + std::to_string(e.value("value", 0)));
      if (kind == "log" && e.value("level", "") != "log") run.problems.push_back(e.value("text", ""));
    }
    return run;
  }

  Json storedKeys() const {
    std::ifstream in(prefsFile());
    return in ? Json::parse(in) : Json();
  }
};

TEST_F(FirstStart, WalksFromTheLanguageChoiceIntoLevelOneAndLaterStartsAtTheMenu) {
  Played first = play("first_start.jsonl", 16, "first");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_TRUE(first.problems.empty()) << first.problems.front();
  // The prologue "pr" leads into level 1 with the same loader as the scene "Load1"; the
  // levels themselves are played by their own scripts (the campaign test).
  EXPECT_EQ(first.scenes, (std::vector<std::string>{"Boot", "Intro", "MainMenu", "selectlevel", "pr", "1"}));
  // The language first, then the first-start flag; nothing else is earned before level 1.
  EXPECT_EQ(first.writes, (std::vector<std::string>{"NewLengiu=2", "NewStart=1"}));
  EXPECT_EQ(storedKeys(), (Json{{"NewLengiu", 2}, {"NewStart", 1}}));

  // A later start: no language scene; the options change only the language. The continue
  // point lies further into chapter I, so the Continue button stays shut.
  Played later = play("later_start.jsonl", 16, "later");
  ASSERT_EQ(later.exitCode, 0);
  EXPECT_TRUE(later.problems.empty()) << later.problems.front();
  EXPECT_EQ(later.scenes, (std::vector<std::string>{"Boot", "MainMenu", "Options", "Options", "MainMenu"}));
  EXPECT_EQ(later.writes, (std::vector<std::string>{"NewLengiu=1"}));
  EXPECT_EQ(storedKeys(), (Json{{"NewLengiu", 1}, {"NewStart", 1}}));

  // The options' erase control forgets it all: the next start asks for the language again.
  const fs::path erase = dir / "tap-erase.input";
  std::ofstream(erase) << R"({"t": 0.5, "action": "tap", "at": "Forget"})" << "\n";
  Played erased = play(erase.string(), 1, "erase", "--scene Options");
  EXPECT_EQ(erased.writes, (std::vector<std::string>{"*=0"}));
  EXPECT_TRUE(storedKeys().empty() || storedKeys() == Json::object());
  Played again = play(erase.string(), 9, "again");
  EXPECT_EQ(again.scenes, (std::vector<std::string>{"Boot", "Intro"}));
}

}  // namespace
