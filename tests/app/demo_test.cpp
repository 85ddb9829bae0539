// The engine demos, run as a player would run them: the built game, headless.
#include <gtest/gtest.h>

#include "support/run_game.h"

using testing_support::runGame;

// Each case starts the game as a separate run and judges it by its exit code, printed output and
// logged events.
TEST(GameDemo, TickerLogsAndLoadsTheSecondScene) {
  auto run = runGame("--scene demo --seconds 5");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The whole list is compared, so an extra or repeated scene load fails just as a missing one
  // does.
  EXPECT_EQ(run.texts("scene"), (std::vector<std::string>{"demo", "demo_second"}));
  EXPECT_TRUE(run.logged("demo tick 3"));
  EXPECT_TRUE(run.logged("second scene tick 1"));
}

TEST(GameDemo, BodyFallsIntoTriggerAndScriptedTapReachesTheButton) {
  auto run = runGame(std::string("--scene physics_demo --seconds 3 --input ") + COGMARCH_CONTENT_DIR +
                     "/input/physics_demo.jsonl");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.logged("Crate entered Pit"));
  EXPECT_TRUE(run.logged("Crate hit Floor"));
  EXPECT_TRUE(run.logged("Button pressed"));
  EXPECT_TRUE(run.logged("Button clicked"));
}

TEST(GameDemo, BadCommandLinesAreRefusedWithAReason) {
  // The last one is well formed and fails over its scene, the others over the options themselves.
  for (const char* args : {"--frames many", "--screen 12", "--bogus", "--scene NoSuchScene --frames 1"}) {
    auto run = runGame(args);
    EXPECT_NE(run.exitCode, 0) << args;
    EXPECT_FALSE(run.output.empty()) << args;
  }
}
