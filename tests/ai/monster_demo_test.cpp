// The built game, headless, playing the monster demo from its input script: the ghoul sees
// the player walking up, runs at them and claws, and falls to the player's shots, leaving
// its body, a key and blood behind; the crawler wanders in its corner meanwhile.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const Json* findObject(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
int countObjects(const Json& dump, const std::string& name) {
  int n = 0;
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) ++n;
  return n;
}
const Json* findComponent(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}
float flatDistance(const Json& a, const Json& b) {
  return std::hypot(a["position"][0].get<float>() - b["position"][0].get<float>(),
                    a["position"][2].get<float>() - b["position"][2].get<float>());
}

struct MonsterDemo : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;  // at 0.5 s, 6 s (the fight) and 11.5 s (after it)
  static void SetUpTestSuite() {
    fs::path out = fs::temp_directory_path() / ("cogmarch-monsters-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "monster_demo.jsonl").string();
    run = testing_support::runGame("--scene monster_demo --input \"" + script +
                                   "\" --seconds 12 --dump-at 0.5 --dump-at 6 --dump-at 11.5 --out \"" + out.string() + "\"");
    for (int i = 0; i < 3; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      dumps.push_back(in ? Json::parse(in) : Json::object());
    }
    fs::remove_all(out);
  }
  static std::vector<double> timesOf(const std::string& text) {
    std::vector<double> out;
    for (auto& e : run.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos)
        out.push_back(e.value("time", 0.0));
    return out;
  }
  static float playerHealth(const Json& dump) {
    const Json* player = findObject(dump, "Player");
    return player ? (*findComponent(*player, "PlayerHealth"))["fields"]["health"].get<float>() : -1;
  }
};

TEST_F(MonsterDemo, RunsCleanly) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (auto& e : run.events)
    if (e.value("kind", "") == "log") {
      EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
    }
}

TEST_F(MonsterDemo, TheGhoulRunsAtThePlayerAndClawsBeforeItIsShot) {
  const Json* ghoul = findObject(dumps[1], "Ghoul");
  const Json* player = findObject(dumps[1], "Player");
  ASSERT_NE(ghoul, nullptr);
  ASSERT_NE(player, nullptr);
  EXPECT_GT(flatDistance(*findObject(dumps[0], "Ghoul"), *findObject(dumps[0], "Player")), 12.0f) << "far apart at first";
  EXPECT_LT(flatDistance(*ghoul, *player), 2.0f) << "within reach at 6 s";
  EXPECT_LT(playerHealth(dumps[1]), 100.0f) << "clawed";
  EXPECT_GT(playerHealth(dumps[2]), 50.0f);
  EXPECT_EQ(playerHealth(dumps[1]), playerHealth(dumps[2])) << "no blows after its death";
}

TEST_F(MonsterDemo, TheGhoulFallsToTheShotsAndLeavesItsBodyAKeyAndBlood) {
  const auto shots = timesOf("Projectile hit Ghoul");
  const auto body = timesOf("the ghoul's body slumps to the floor");
  const auto key = timesOf("the ghoul dropped a rusty key");
  ASSERT_EQ(body.size(), 1u);
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(body[0], key[0]);
  ASSERT_EQ(shots.size(), 6u) << "60 health, 10 a shot";
  EXPECT_LE(shots.back(), body[0]);
  EXPECT_LT(body[0] - shots.back(), 0.1);

  const Json& after = dumps[2];
  EXPECT_EQ(findObject(after, "Ghoul"), nullptr);
  const Json* corpse = findObject(after, "GhoulCorpse(Clone)");
  const Json* rusty = findObject(after, "RustyKey(Clone)");
  const Json* blood = findObject(after, "BloodPool(Clone)");
  ASSERT_NE(corpse, nullptr);
  ASSERT_NE(rusty, nullptr);
  ASSERT_NE(blood, nullptr);
  EXPECT_NEAR(flatDistance(*rusty, *corpse), std::hypot(0.4f, 0.4f), 0.01f);
  EXPECT_NEAR((*blood)["position"][1].get<float>(), 0.05f, 0.01f);
  EXPECT_EQ(countObjects(after, "GhoulBlood(Clone)"), 0) << "every hit effect went";
}

TEST_F(MonsterDemo, TheCrawlerWandersInItsCorner) {
  const Json* start = findObject(dumps[0], "Crawler");
  const Json* later = findObject(dumps[2], "Crawler");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_GT(flatDistance(*start, *later), 0.2f);
  EXPECT_LT(flatDistance(*start, *later), 6.0f);
  EXPECT_TRUE((*findComponent(*later, "AdvancedAiEnemy"))["state"]["isExited"] == false) << "the player is in range";
}

}  // namespace
