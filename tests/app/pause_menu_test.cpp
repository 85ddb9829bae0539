// The built game, headless, in level 1: Escape pauses (game time stops, the cursor is
// freed), the settings raise the look speed one step and store it, and a second Escape
// resumes with the cursor captured again and game time running.

#include <gtest/gtest.h>

#include <filesystem>

#include "demo_run.h"

namespace {

namespace fs = std::filesystem;

struct PauseMenuRun : ::testing::Test {
  static inline demo_test::DemoRun run;
  static void SetUpTestSuite() {
    const fs::path out = fs::temp_directory_path() / ("cogmarch-pause-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "pause_menu.jsonl").string();
    // Dumps by game time: 0.9 is before the pause, 1.3 is only reached after resuming.
    run.game = testing_support::runGame("--scene 1 --input \"" + script + "\" --seconds 6 --out \"" +
                                        out.string() + "\" --dump-at 0.9 --dump-at 1.3");
    for (int i = 0; i < 2; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      run.at.emplace_back(in ? demo_test::Json::parse(in) : demo_test::Json::object());
    }
    fs::remove_all(out);
  }
};

TEST_F(PauseMenuRun, RunsCleanly) {
  EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});
}

TEST_F(PauseMenuRun, StoresTheRaisedLookSpeed) {
  const auto prefs = run.game.texts("pref");
  EXPECT_NE(std::find(prefs.begin(), prefs.end(), "opt.lookSpeed=140"), prefs.end()) << run.game.output;
}

TEST_F(PauseMenuRun, TimeStandsStillWhilePausedAndRunsAgainAfter) {
  const auto paused = run.firstLog("Paused");
  const auto resumed = run.firstLog("Resumed");
  ASSERT_TRUE(paused && resumed);
  // Game time of the two log lines: the 2.5 s spent in the menu did not pass in the game.
  EXPECT_NEAR(*resumed - *paused, 0.0, 0.05);
  EXPECT_EQ(run.at[0].value("Player", "PauseMenu", "paused"), false);
  ASSERT_TRUE(run.at[1].has("Player")) << "game time reached 1.3 s only after the resume";
  EXPECT_EQ(run.at[1].value("Player", "PauseMenu", "paused"), false);
}

}  // namespace
