// The built game, headless, playing the monster demo from its input script: the ghoul sees
// the player walking up, runs at them and claws, and falls to the player's shots, leaving
// its body, a key and blood behind; the crawler wanders in its corner meanwhile.

#include "app/demo_scene.h"

namespace {

using namespace demo;

struct MonsterDemo : ::testing::Test {
  static inline DemoRun demo;
  static inline std::vector<Json> dumps;  // at 0.5 s, 6 s (the fight) and 11.5 s (after it)
  static void SetUpTestSuite() {
    demo = playDemo("monster_demo", "monster_demo.jsonl", 12, {0.5, 6, 11.5});
    dumps = demo.dumps;
  }
  static std::vector<double> timesOf(const std::string& text) { return demo.timesOf(text); }
};

TEST_F(MonsterDemo, RunsCleanly) {
  EXPECT_EQ(demo.run.exitCode, 0) << demo.run.output;
  demo.expectCleanLog();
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
