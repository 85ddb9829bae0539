// The last three levels of chapter I and its ending, played by the built game headless from
// their own input scripts: each walkthrough is told its goal, solves the level's puzzle,
// finds the exit open only after that and ends with the next scene loaded; each death
// script gets caught and lands on the death screen instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "demo_run.h"
#include "level_scripts.h"

namespace {

using Json = nlohmann::json;

struct LevelRun {
  testing_support::GameRun game;

  std::optional<double> logAt(const std::string& text) const {
    for (const Json& e : game.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos) return e.value("time", 0.0);
    return std::nullopt;
  }
  std::optional<double> sceneAt(const std::string& name) const {
    for (const Json& e : game.events)
      if (e.value("kind", "") == "scene" && e.value("name", "") == name) return e.value("time", 0.0);
    return std::nullopt;
  }
  std::vector<std::string> complaints() const {
    std::vector<std::string> out;
    for (const Json& e : game.events)
      if (e.value("kind", "") == "log" && e.value("level", "") != "log") out.push_back(e.value("text", ""));
    return out;
  }
};

std::string inputFile(const std::string& name) {
  return (std::filesystem::path(COGMARCH_CONTENT_DIR) / "input" / (name + ".jsonl")).string();
}

LevelRun play(const std::string& scene, const std::string& script, double seconds) {
  std::string args = "--scene " + scene + " --seconds " + std::to_string(seconds);
  if (!script.empty()) args += " --input \"" + inputFile(script) + "\"";
  return LevelRun{testing_support::runGame(args)};
}

struct Level {
  const char* scene;
  double walkSeconds;
  double dieSeconds;
  std::vector<const char*> steps;  // log lines of the walkthrough, in the order they must come
  const char* nextScene;
  const char* deathLine;  // logged when the level's creature or blast catches the player
};

void PrintTo(const Level& level, std::ostream* os) { *os << level.scene; }

const std::vector<Level>& levels() {
  static const std::vector<Level> all = {
      {"Level0-a", 76, 76,
       {"goal: find the shift log", "the shift log is read", "goal: open the foreman's safe",
        "the chain key: the north door is free", "the safe is open: the stairwell key", "goal: start the ventilator",
        "the padlock key: the lever is free", "the ventilator runs",
        "goal: leave by the west tunnel", "out of the boiler house"},
       "Load5", "caught in the boiler house"},
      {"Level1", 77, 70,
       {"goal: five diary pages", "wave 1: the tall one watches", "the archive fuse: the terminal has power",
        "the dormitory key: the door upstairs is open", "the third page, in the dormitory",
        "wave 2: the matron walks the dormitory", "wave 3: the headless one wakes",
        "all five pages: the gate is unlocked", "through the courtyard gate"},
       "Load6", "caught in the orphanage"},
      {"Level2", 86, 72,
       {"goal: read the altar note", "the candles die", "the altar note is read", "goal: three fuses and the charge",
        "the priest's rosary is taken", "the chapel key: the side chapel is open", "fuse 1: the bones come down",
        "the niche key: the niche room is open", "three fuses: the power is back",
        "fuse 3: the keeper leaves its niche", "Keeper left BlessedCircle", "the charge is dead", "the crypt gate is open",
        "out of the crypt"},
       "LoadWin", "caught in the crypt"},
  };
  return all;
}

struct LevelWalk : ::testing::TestWithParam<Level> {};

TEST_P(LevelWalk, TheWalkthroughIsToldItsGoalSolvesItAndLeavesForTheNextScene) {
  const Level& level = GetParam();
  const LevelRun run = play(level.scene, std::string("walk_") + level.scene, level.walkSeconds);
  ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});

  double last = -1;
  for (const char* step : level.steps) {
    const auto at = run.logAt(step);
    ASSERT_TRUE(at.has_value()) << "never happened: " << step;
    EXPECT_GE(*at, last) << step << " came too early";
    last = *at;
  }
  const auto next = run.sceneAt(level.nextScene);
  ASSERT_TRUE(next.has_value()) << level.nextScene << " never loaded";
  EXPECT_GT(*next, last) << "the next scene loads only after the exit";
  EXPECT_FALSE(run.sceneAt("win").has_value()) << "the walkthrough is never caught";
}

TEST_P(LevelWalk, TheDeathScriptIsCaughtAndNeverReachesTheExit) {
  const Level& level = GetParam();
  const LevelRun run = play(level.scene, std::string("die_") + level.scene, level.dieSeconds);
  ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
  const auto caught = run.logAt(level.deathLine);
  ASSERT_TRUE(caught.has_value()) << run.game.output;
  const auto deathScreen = run.sceneAt("win");
  ASSERT_TRUE(deathScreen.has_value()) << "the death screen never came";
  EXPECT_GT(*deathScreen, *caught);
  EXPECT_FALSE(run.sceneAt(level.nextScene).has_value());
}

TEST_P(LevelWalk, StandingStillTheExitStaysShut) {
  const Level& level = GetParam();
  const LevelRun run = play(level.scene, "", 15);
  ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_TRUE(run.logAt(level.steps.front()).has_value()) << "the goal is told at the start";
  EXPECT_FALSE(run.logAt(level.steps.back()).has_value());
  EXPECT_FALSE(run.sceneAt(level.nextScene).has_value());
}

// A lock whose key the walkthrough fetches on a detour: the walkthrough with the detour cut
// out (level_scripts::withoutDetour) finds the way shut.
using level_scripts::SkippedKey;
using level_scripts::withoutDetour;

struct KeySkipped : ::testing::TestWithParam<SkippedKey> {};

TEST_P(KeySkipped, WithoutItsKeyTheLockStaysShut) {
  namespace fs = std::filesystem;
  const SkippedKey& c = GetParam();
  const fs::path script = fs::temp_directory_path() /
                          ("cogmarch-skip-" + std::to_string(::getpid()) + "-" + c.scene + "-" + c.lock + ".jsonl");
  std::ofstream(script) << withoutDetour(c);
  const LevelRun run{testing_support::runGame(std::string("--scene ") + c.scene + " --seconds 70 --input \"" +
                                              script.string() + "\"")};
  fs::remove(script);
  ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_FALSE(run.logAt(c.keyStep).has_value());
  EXPECT_FALSE(run.logAt(c.shutStep).has_value()) << c.lock << " let the player through";
  for (const Level& level : levels())
    if (std::string(level.scene) == c.scene) {
      EXPECT_FALSE(run.sceneAt(level.nextScene).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    ChapterOneEnd, KeySkipped,
    ::testing::Values(
        // Straight north from the start instead of the pump room: the chained door holds.
        SkippedKey{"Level0-a", 1.6, 26.0, {R"({"t": 0, "action": "hold", "key": "w", "duration": 3.0})"}, 3.2,
                   "the chain key", "the safe is open", "LockerChain"},
        // Straight to the stairwell instead of the switch room: the padlocked lever does not move.
        SkippedKey{"Level0-a", 41.5, 59.4, {R"({"t": 0, "action": "hold", "key": "d", "duration": 1.45})"}, 1.6,
                   "the padlock key", "the ventilator runs", "LeverPadlock"}),
    [](const ::testing::TestParamInfo<SkippedKey>& info) {
      std::string name = std::string(info.param.scene) + info.param.lock;
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name;
    });

INSTANTIATE_TEST_SUITE_P(ChapterOneEnd, LevelWalk, ::testing::ValuesIn(levels()),
                         [](const ::testing::TestParamInfo<Level>& info) {
                           std::string name = info.param.scene;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

TEST(ChapterOneEnding, TheDawnPlaysByItselfOpensChapterTwoAndLeadsToItsSelection) {
  const LevelRun run = play("Win", "", 40);
  ASSERT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});
  const auto over = run.logAt("chapter one is over");
  const auto ahead = run.logAt("chapter two ahead");
  ASSERT_TRUE(over && ahead);
  EXPECT_LT(*over, *ahead);
  bool opened = false;
  for (const std::string& p : run.game.texts("pref")) opened |= p == "NewGlavaII=1";
  EXPECT_TRUE(opened) << "chapter II opens";
  const auto next = run.sceneAt("selectlevel2");
  ASSERT_TRUE(next.has_value());
  EXPECT_GT(*next, *ahead);
}

// At the lowest quality step a level is shown as its text tour: the first tap finishes the
// typing, the next one beams the player into the following place of the level.
struct TextTourCase {
  const char* scene;
  const char* file;
  const char* firstWords;   // of the first place's text
  const char* secondWords;  // of the second place's text
  const char* secondBox;    // the second place's mood box
};

void PrintTo(const TextTourCase& c, std::ostream* os) { *os << c.scene; }

class TextTour : public ::testing::TestWithParam<TextTourCase> {};

TEST_P(TextTour, TheLowestStepTypesThePlacesAndTapsStepThroughThem) {
  namespace fs = std::filesystem;
  const TextTourCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-tour-" + std::to_string(::getpid()) + "-" + c.file);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(COGMARCH_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  const fs::path scenePath = dir / "content" / "scenes" / c.file;
  std::stringstream text;
  text << std::ifstream(scenePath).rdbuf();
  std::string scene = text.str();
  const std::string highest = "\"currentQuality\": \"Highest\"";
  ASSERT_NE(scene.find(highest), std::string::npos);
  scene.replace(scene.find(highest), highest.size(), "\"currentQuality\": \"Lowest\"");
  std::ofstream(scenePath) << scene;
  std::ofstream(dir / "taps.jsonl") << "{\"t\": 1.0, \"action\": \"tap\", \"at\": [1000, 360]}\n"
                                     << "{\"t\": 1.5, \"action\": \"tap\", \"at\": [1000, 360]}\n";

  const testing_support::GameRun run = testing_support::runGame(
      std::string("--scene ") + c.scene + " --content \"" + (dir / "content").string() + "\" --input \"" +
      (dir / "taps.jsonl").string() + "\" --seconds 2.5 --out \"" + dir.string() + "\" --dump-at 0.8 --dump-at 1.3 --dump-at 2.4");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  auto dump = [&](int i) {
    std::ifstream in(dir / ("dump-" + std::to_string(i) + ".json"));
    return demo_test::Snapshot(in ? Json::parse(in) : Json::object());
  };
  const demo_test::Snapshot typing = dump(0), typed = dump(1), next = dump(2);
  fs::remove_all(dir);

  const std::string first = c.firstWords;
  // The page wraps its lines at spaces to fit the screen: read it as one line.
  auto unwrapped = [](std::string t) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
  };
  const std::string shown = unwrapped(typing.value("TextAdventure", "ScreenText", "text").get<std::string>());
  EXPECT_EQ(shown.find(first), std::string::npos) << "still typing: " << shown;
  const std::string whole = unwrapped(typed.value("TextAdventure", "ScreenText", "text").get<std::string>());
  EXPECT_NE(whole.find(first), std::string::npos) << whole;
  const std::string second = next.value("TextAdventure", "ScreenText", "text").get<std::string>();
  EXPECT_EQ(second.find(first), std::string::npos);
  EXPECT_EQ(second.rfind(std::string("Cogmarch "), 0), 0u);
  EXPECT_NE(std::string(c.secondWords).find(second.substr(second.rfind('\n') + 1)), std::string::npos)
      << "typing the second place: " << second;
  EXPECT_LT(demo_test::flatDistance(next.position("Player"), next.position(c.secondBox)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    ChapterOneEnd, TextTour,
    ::testing::Values(
        TextTourCase{"Level0-a", "Level0-a.json",
                     "A tiled locker room. A bed lies against the wall, the lockers stand open.",
                     "A long corridor bends east.", "Moods/Corridor"},
        TextTourCase{"Level1", "Level1.json", "The orphanage courtyard under rain. The gate has shut behind you.",
                     "A high hall.", "Moods/Hall"},
        TextTourCase{"Level2", "Level2.json", "A dark church. Two nuns stand in the aisle",
                     "A passage behind the altar", "Moods/Tower"}),
    [](const ::testing::TestParamInfo<TextTourCase>& info) {
      std::string name = info.param.scene;
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name;
    });

INSTANTIATE_TEST_SUITE_P(
    Crypt, KeySkipped,
    ::testing::Values(
        // Straight west from the altar instead of up the bell tower: the chapel bars hold and
        // the player never falls into the crypt.
        SkippedKey{"Level2", 4.3, 27.69,
                   {R"({"t": 0, "action": "hold", "key": "s", "duration": 0.23})",
                    R"({"t": 0.38, "action": "hold", "key": "a", "duration": 2.04})"},
                   3.35, "the chapel key", "fuse 1: the bones come down", "ChapelBars"},
        // Straight north into the niche room instead of down to the vault: the niche bars hold
        // and the third fuse stays out of reach.
        SkippedKey{"Level2", 39.8, 53.7, {}, 0, "the niche key", "three fuses: the power is back", "NicheBars"}),
    [](const ::testing::TestParamInfo<SkippedKey>& info) { return std::string(info.param.scene) + info.param.lock; });
// The orphanage's two wings, each detour cut out of the walkthrough.
INSTANTIATE_TEST_SUITE_P(
    Orphanage, KeySkipped,
    ::testing::Values(
        // From the common room's back door straight back to the hall instead of down to the
        // laundry: the key and the third page are taken, but the terminal stays dead, the archive
        // shut and its two pages out of reach.
        SkippedKey{"Level1", 9.2, 20.4, {R"({"t": 0, "action": "hold", "key": "s", "duration": 0.12})"}, 0.3,
                   "the archive fuse", "wave 3: the headless one wakes", "TerminalDead"},
        // From the hall straight up the stairs instead of through the infirmary: the dormitory door
        // holds, the tap finds no page, and the walk goes on to the terminal and the archive with
        // four pages at most.
        SkippedKey{"Level1", 23.4, 44.87,
                   {R"({"t": 0, "action": "hold", "key": "a", "duration": 1.75})",
                    R"({"t": 2.0, "action": "hold", "key": "w", "duration": 1.62})",
                    R"({"t": 3.8, "action": "tap", "at": "Page3"})",
                    R"({"t": 4.1, "action": "hold", "key": "s", "duration": 1.65})"},
                   6.0, "the dormitory key", "the third page", "DormDoorShut"}),
    [](const ::testing::TestParamInfo<SkippedKey>& info) {
      return std::string(info.param.scene) + info.param.lock;
    });
}  // namespace
