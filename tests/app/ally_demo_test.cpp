// The built game, headless, playing the ally demo from its input script: F beside the
// warden and Wren and both follow the player up the vault; the ghoul that sees them goes
// for the allies and falls to the warden's blade; G beside them and they stay while the
// player walks back.

#include "app/demo_scene.h"

namespace {

using namespace demo;

struct AllyDemo : ::testing::Test {
  static inline DemoRun demo;
  // Before F, while following, during the fight, after G, after the walk back.
  static void SetUpTestSuite() { demo = playDemo("ally_demo", "ally_demo.jsonl", 16, {0.3, 3.5, 8, 11.5, 15.5}); }
  static Json mode(int dump, const std::string& name, const std::string& type) {
    return aiState(demo.dumps[size_t(dump)], name, type, "mode");
  }
};

TEST_F(AllyDemo, RunsCleanly) {
  EXPECT_EQ(demo.run.exitCode, 0) << demo.run.output;
  demo.expectCleanLog();
}

TEST_F(AllyDemo, FBesideThemAndBothAlliesFollowThePlayer) {
  EXPECT_EQ(mode(0, "Warden", "AdvancedAiDefender"), "idle");
  EXPECT_EQ(mode(0, "Wren", "AdvancedAiCompanion"), "idle");
  EXPECT_EQ(mode(1, "Warden", "AdvancedAiDefender"), "follow");
  EXPECT_EQ(mode(1, "Wren", "AdvancedAiCompanion"), "follow");
  for (const char* ally : {"Warden", "Wren"}) {
    const Json* start = findObject(demo.dumps[0], ally);
    const Json* later = findObject(demo.dumps[1], ally);
    ASSERT_TRUE(start && later) << ally;
    EXPECT_GT(flatDistance(*start, *later), 3.0f) << ally << " walked up the vault behind the player";
  }
}

TEST_F(AllyDemo, TheGhoulGoesForTheAlliesAndFallsToTheWarden) {
  EXPECT_EQ(mode(2, "Warden", "AdvancedAiDefender"), "attack");
  EXPECT_TRUE(aiState(demo.dumps[2], "Ghoul", "AdvancedAiEnemy", "goCompanion") == true) << "it hunts an ally";
  EXPECT_LT(aiHealth(demo.dumps[2], "Ghoul", "AdvancedAiEnemy"), 88.0f);
  EXPECT_LT(aiHealth(demo.dumps[3], "Warden", "AdvancedAiDefender"), 120.0f) << "the ghoul clawed the warden";
  const auto fall = demo.timesOf("the ghoul falls to the warden's blade");
  ASSERT_EQ(fall.size(), 1u);
  EXPECT_GT(fall[0], 5.0);
  EXPECT_LT(fall[0], 11.0);
  EXPECT_TRUE(demo.timesOf("Projectile hit").empty()) << "the player never fired";
  EXPECT_FLOAT_EQ(playerHealth(demo.dumps[4]), 100.0f) << "the allies drew it off the player";
}

TEST_F(AllyDemo, GBesideThemAndTheyStayWhileThePlayerWalksBack) {
  EXPECT_EQ(mode(3, "Warden", "AdvancedAiDefender"), "idle");
  EXPECT_EQ(mode(3, "Wren", "AdvancedAiCompanion"), "idle");
  for (const char* ally : {"Warden", "Wren"}) {
    const Json* before = findObject(demo.dumps[3], ally);
    const Json* after = findObject(demo.dumps[4], ally);
    ASSERT_TRUE(before && after) << ally;
    EXPECT_LT(flatDistance(*before, *after), 0.1f) << ally << " stayed";
  }
  EXPECT_GT(flatDistance(*findObject(demo.dumps[3], "Player"), *findObject(demo.dumps[4], "Player")), 3.0f);
}

}  // namespace
