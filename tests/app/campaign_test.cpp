// The campaign from the first start to the end of chapter II, headless, on one preferences
// store: the first start (boot, language, menu, level selection, into level 1), then every
// step of the flow in its order, each played by its script content/input/walk_<scene>.jsonl
// from the scene's own start and checked to reach the scene that follows it. Scenes that
// play themselves (loading screens, endings) run for a fixed time instead. A level whose
// script does not exist yet is reported and skipped; the steps after it still run.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "level_scripts.h"

namespace {

namespace fs = std::filesystem;
using level_scripts::Played;
using Strings = std::vector<std::string>;
using Json = nlohmann::json;

struct Step {
  const char* scene;  // where the run starts
  const char* next;   // the scene it must end in
  double selfPlaying = 0;  // seconds to run without a script; 0: a walk script is needed
  const char* alternative = nullptr;  // a scene whose walk script may stand in for this step
};

// The flow's order. The chapter I ending plays itself unless its win scene has a walk of
// its own; the chapter II selection is entered by its walk (the pump station button).
const Step kFlow[] = {
    {"1", "Load2"},
    {"2", "Load3"},
    {"Level", "Load4"},
    {"Level0-a", "Load5"},
    {"Level1", "Load6"},
    {"Level2", "LoadWin"},
    {"LoadWin", "selectlevel2", 36, "Win"},
    {"selectlevel2", "Level3"},
    {"Level3", "end"},
    {"end", "robot_level", 6},
    {"robot_level", "3-4_Pain"},
    {"3-4_Pain", "theend", 12},
};

std::string walkOf(const std::string& scene) { return "walk_" + scene + ".jsonl"; }

TEST(Campaign, FromTheFirstStartToTheEndOfChapterTwo) {
  const fs::path prefs = fs::temp_directory_path() / ("cogmarch-campaign-" + std::to_string(::getpid()) + ".json");
  fs::remove(prefs);
  double wall = 0;
  Strings missing, writes;

  Played first = level_scripts::play("", "first_start.jsonl", level_scripts::secondsOf("first_start.jsonl"),
                                     prefs.string());
  wall += first.wallSeconds;
  EXPECT_EQ(first.game.run.exitCode, 0);
  EXPECT_TRUE(first.problems.empty()) << first.problems.front();
  EXPECT_EQ(first.scenes, (Strings{"Boot", "Intro", "MainMenu", "selectlevel", "pr", "1"}));
  writes = first.writes;

  for (const Step& s : kFlow) {
    std::string scene = s.scene, script = walkOf(s.scene);
    if (s.alternative && level_scripts::exists(walkOf(s.alternative))) {
      scene = s.alternative;
      script = walkOf(s.alternative);
    }
    const bool scripted = level_scripts::exists(script);
    if (!scripted && s.selfPlaying == 0) {
      missing.push_back(script);
      continue;
    }
    SCOPED_TRACE(scene);
    double seconds = scripted ? level_scripts::secondsOf(script) : s.selfPlaying;
    Played p = level_scripts::play(scene, scripted ? script : "", seconds, prefs.string());
    wall += p.wallSeconds;
    std::cout << "  " << (scripted ? script : scene + " (plays itself)") << ": " << p.wallSeconds << " s wall, "
              << seconds << " s of play\n";
    EXPECT_EQ(p.game.run.exitCode, 0);
    EXPECT_TRUE(p.problems.empty()) << p.problems.front();
    // The step reaches the scene that follows it, through the loading screens between; a
    // script that runs on a little longer may already see that scene's own loader at work,
    // which the next step plays anyway.
    ASSERT_FALSE(p.scenes.empty());
    EXPECT_EQ(p.scenes.front(), scene);
    EXPECT_NE(std::find(p.scenes.begin() + 1, p.scenes.end(), s.next), p.scenes.end())
        << "scenes: " << ::testing::PrintToString(p.scenes);
    writes.insert(writes.end(), p.writes.begin(), p.writes.end());
  }

  std::cout << "campaign: " << wall << " s wall in all\n";
  if (!missing.empty()) std::cout << "not yet played, their scripts are missing: " << ::testing::PrintToString(missing) << "\n";

  // The store keeps what the campaign earned: the language from the first start, and each
  // key once the level or ending that writes it was played.
  std::ifstream in(prefs);
  Json stored = in ? Json::parse(in) : Json::object();
  EXPECT_EQ(stored.value("NewLengiu", 0), 2);
  EXPECT_EQ(stored.value("NewStart", 0), 1);
  EXPECT_EQ(stored.value("NewGlavaII", 0), 1) << "the chapter I ending opens chapter II";
  const std::pair<const char*, const char*> opened[] = {{"2", "NewLevel2Save"},     {"Level", "NewLevel3Save"},
                                                        {"Level0-a", "NewLevel4Save"}, {"Level1", "NewLevel5Save"},
                                                        {"Level2", "NewLevel6Save"}};
  for (const auto& [level, key] : opened) {
    if (level_scripts::exists(walkOf(level))) {
      EXPECT_EQ(stored.value(key, 0), 1) << key;
    }
  }
  fs::remove(prefs);
}

}  // namespace
