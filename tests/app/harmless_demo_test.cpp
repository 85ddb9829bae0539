// The built game, headless, playing the harmless demo from its input script: the hare
// bolts as soon as the player comes into its sight; the doe lets the player stand right in
// front of it and only runs once shot.

#include "app/demo_scene.h"

namespace {

using namespace demo;

constexpr const char* kKind = "AdvancedAiNpcPassive";

struct HarmlessDemo : ::testing::Test {
  static inline DemoRun demo;
  // At the start, walking in, face to face with the doe, the doe flinching, running, at the end.
  static void SetUpTestSuite() { demo = playDemo("harmless_demo", "harmless_demo.jsonl", 9, {0.5, 2, 3.9, 4.9, 6, 8.5}); }
  static Json mode(int dump, const std::string& name) { return aiState(demo.dumps[size_t(dump)], name, kKind, "mode"); }
  static float moved(const std::string& name, int dump) {
    return flatDistance(*findObject(demo.dumps[0], name), *findObject(demo.dumps[size_t(dump)], name));
  }
};

TEST_F(HarmlessDemo, RunsCleanly) {
  EXPECT_EQ(demo.run.exitCode, 0) << demo.run.output;
  demo.expectCleanLog();
}

TEST_F(HarmlessDemo, TheHareBoltsAtTheSightOfThePlayer) {
  EXPECT_EQ(mode(0, "Hare"), "idle");
  EXPECT_EQ(mode(1, "Hare"), "flee");
  EXPECT_GT(moved("Hare", 5), 10.0f);
  EXPECT_TRUE(demo.timesOf("Projectile hit Hare").empty()) << "nobody touched it";
}

TEST_F(HarmlessDemo, TheDoeRunsOnlyOnceShot) {
  const Json& faceToFace = demo.dumps[2];
  EXPECT_EQ(mode(2, "Doe"), "idle");
  EXPECT_LT(flatDistance(*findObject(faceToFace, "Doe"), *findObject(faceToFace, "Player")), 10.0f)
      << "the player stands in its view sphere";
  EXPECT_LT(moved("Doe", 2), 0.01f);
  ASSERT_EQ(demo.timesOf("Projectile hit Doe").size(), 1u);
  EXPECT_EQ(mode(3, "Doe"), "hit");
  EXPECT_FLOAT_EQ(aiHealth(demo.dumps[3], "Doe", kKind), 30.0f);
  EXPECT_EQ(mode(4, "Doe"), "flee");
  EXPECT_GT(moved("Doe", 5), 8.0f);
}

}  // namespace
