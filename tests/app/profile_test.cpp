// The frame profile file of the built game: one JSON line per frame with every phase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_game.h"

using testing_support::runGame;

// Runs the built game with a per-frame JSON profile and holds the file against itself: every line
// parses, frame numbers are consecutive, and the phases of a frame add up to its total. A second
// run points the profile into a folder that does not exist and expects a failing exit whose output
// mentions the profile.
TEST(GameProfile, WritesOneLinePerFrameWithEveryPhase) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("cogmarch-profile-" + std::to_string(::getpid()) + ".jsonl");
  auto run = runGame("--scene physics_demo --frames 30 --profile \"" + file.string() + "\"");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    lines.push_back(j);
  }
  fs::remove(file);
  ASSERT_EQ(lines.size(), 30u);
  const char* keys[] = {"scene_load", "input",     "physics", "notifications", "starts", "frame_calls", "routines",
                        "agents_animation", "after_frame", "render", "gui", "end_of_frame", "total"};
  for (size_t i = 0; i < lines.size(); ++i) {
    // Numbering may start anywhere but must not skip: if the first line says 1, the thirtieth must
    // say 30.
    EXPECT_EQ(lines[i].value("frame", -1), lines[0].value("frame", -1) + static_cast<int>(i));
    double sum = 0;
    for (const char* k : keys) {
      ASSERT_TRUE(lines[i].contains(k) && lines[i][k].is_number()) << k << " in " << lines[i].dump();
      EXPECT_GE(lines[i][k].get<double>(), -1e-3) << k;
      if (std::string(k) != "total") sum += lines[i][k].get<double>();
    }
    // A phase added to the game but not to the keys above shows here as a gap between sum and
    // total.
    EXPECT_NEAR(sum, lines[i]["total"].get<double>(), 0.01);
  }
}

TEST(GameProfile, AnUnwritableProfileIsRefused) {
  auto run = runGame("--scene demo --frames 1 --profile /nonexistent-dir/profile.jsonl");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("profile"), std::string::npos) << run.output;
}
