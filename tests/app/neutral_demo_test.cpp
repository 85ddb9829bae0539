// The built game, headless, playing the neutral demo from its input script: the brute lets
// the player walk right up to it, turns on the player after the first shot, charges and
// gores, and falls to four more.

#include "app/demo_scene.h"

namespace {

using namespace demo;

constexpr const char* kKind = "AdvancedAiNpcAggressive";

struct NeutralDemo : ::testing::Test {
  static inline DemoRun demo;
  // Face to face before the shot, charging after it, at the end.
  static void SetUpTestSuite() { demo = playDemo("neutral_demo", "neutral_demo.jsonl", 10, {3.9, 5.5, 9.5}); }
};

TEST_F(NeutralDemo, RunsCleanly) {
  EXPECT_EQ(demo.run.exitCode, 0) << demo.run.output;
  demo.expectCleanLog();
}

TEST_F(NeutralDemo, TheBruteLetsThePlayerWalkUpToIt) {
  const Json& before = demo.dumps[0];
  EXPECT_TRUE(aiState(before, "Brute", kKind, "isNpc") == true);
  EXPECT_EQ(aiState(before, "Brute", kKind, "mode"), "idle");
  EXPECT_LT(flatDistance(*findObject(before, "Brute"), *findObject(before, "Player")), 6.5f) << "in its view sphere";
  EXPECT_FLOAT_EQ(playerHealth(before), 100.0f);
}

TEST_F(NeutralDemo, OneShotTurnsItOnThePlayerAndFourMoreBringItDown) {
  const auto shots = demo.timesOf("Projectile hit Brute");
  ASSERT_EQ(shots.size(), 5u) << "50 health, 10 a shot";
  const Json& charging = demo.dumps[1];
  EXPECT_TRUE(aiState(charging, "Brute", kKind, "isNpc") == false);
  EXPECT_EQ(aiState(charging, "Brute", kKind, "mode"), "chase");
  EXPECT_FLOAT_EQ(aiHealth(charging, "Brute", kKind), 40.0f);
  EXPECT_LT(flatDistance(*findObject(charging, "Brute"), *findObject(demo.dumps[0], "Brute")), 5.0f);
  EXPECT_GT(flatDistance(*findObject(charging, "Brute"), *findObject(demo.dumps[0], "Brute")), 1.0f) << "it charges";

  const auto fall = demo.timesOf("the brute collapses");
  ASSERT_EQ(fall.size(), 1u);
  EXPECT_LT(fall[0] - shots.back(), 0.1);
  const Json& after = demo.dumps[2];
  EXPECT_LT(playerHealth(after), 100.0f) << "gored";
  EXPECT_EQ(findComponent(*findObject(after, "Brute"), kKind), nullptr) << "its body is scenery";
}

}  // namespace
