// The built game, headless, playing the robot yard from its input script: the left stick
// walks the robot through the checkpoint, the right stick aims the automatic gun at three
// crates, which break and are counted; the turret's seeker rounds then shoot the robot
// down and it is set down again at the checkpoint, restored.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "dump_queries.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using namespace dump_queries;

// The game is played once for the whole suite and the tests only read the shared run and dumps, so
// they can run in any order. The dumps are indexed 0 to 3 in the order of the --dump-at times, so
// moving or adding a time shifts what every test reads.
struct RobotYard : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;  // at 0.5 s, 2.8 s (walked up), 8 s (crates down), 16.5 s (respawned)
  static void SetUpTestSuite() {
    // The process id keeps test processes running side by side out of each other's files, and
    // clearing the folder first drops dumps left by an earlier run that used the same id.
    fs::path out = fs::temp_directory_path() / ("cogmarch-yard-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "robot_yard.jsonl").string();
    run = testing_support::runGame("--scene robot_yard --input \"" + script +
                                   "\" --seconds 17 --dump-at 0.5 --dump-at 2.8 --dump-at 8 --dump-at 16.5 --out \"" +
                                   out.string() + "\"");
    // The dumps have to be read before the folder is removed below. A dump the game did not write
    // becomes an empty object, which keeps the later ones at their index and fails the "objects"
    // check in RunsCleanly.
    for (int i = 0; i < 4; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      dumps.push_back(in ? Json::parse(in) : Json::object());
    }
    fs::remove_all(out);
  }
  // This hides the free function of the same name inside the fixture, so the call has to name its
  // namespace; it only fills in the shared run.
  static std::vector<double> signals(const std::string& sender, const std::string& receiver, const std::string& action) {
    return dump_queries::signals(run, sender, receiver, action);
  }
  static const Json& score(const Json& dump) { return (*findComponent(findObject(dump, "Level"), "GameScore"))["state"]; }
  static const Json& checkpoint(const Json& dump) {
    return (*findComponent(findObject(dump, "Player"), "SpawnAtCheckpoint"))["fields"]["checkpoint"];
  }
};

TEST_F(RobotYard, RunsCleanly) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (auto& e : run.events)
    if (e.value("kind", "") == "log") {
      // Plain "log" is the only level accepted, so a warning or an error fails the test with its
      // text, and so does a log event that carries no level.
      EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
    }
  for (const Json& d : dumps) ASSERT_TRUE(d.contains("objects"));
}

TEST_F(RobotYard, TheYardOpensFromWhite) {
  // The dumps bracket the fade: the cover is there at 0.5 s and gone by the dump at 8 s.
  EXPECT_NE(findObject(dumps[0], "CookShadersCover"), nullptr);
  EXPECT_EQ(findObject(dumps[2], "CookShadersCover"), nullptr) << "faded within four seconds";
}

TEST_F(RobotYard, TheLeftStickWalksTheRobotThroughTheCheckpoint) {
  EXPECT_NEAR(coord(findObject(dumps[0], "Player"), 2), -10.0f, 0.01f);
  EXPECT_EQ(checkpoint(dumps[0]), Json({{"object", "Start"}}));
  const Json* walked = findObject(dumps[1], "Player");
  // The robot starts at z -10, so passing -1.5 takes more than 8.5 units of walking by the second
  // dump.
  EXPECT_GT(coord(walked, 2), -1.5f) << "about ten metres up the yard";
  EXPECT_NEAR(coord(walked, 0), 0.0f, 0.1f) << "straight ahead";
  EXPECT_NEAR(coord(walked, 1), 1.0f, 0.05f) << "upright";
  EXPECT_EQ(checkpoint(dumps[1]), Json({{"object", "CheckpointMark"}}));
  const Json* joysticks[] = {findObject(dumps[1], "Joystick Left"), findObject(dumps[1], "Joystick Right")};
  EXPECT_NE(joysticks[0], nullptr);
  EXPECT_NE(joysticks[1], nullptr);
}

TEST_F(RobotYard, TheLaserSightReachesTheCrateAhead) {
  const Json* line = findComponent(findObject(dumps[1], "LaserLine"), "LineRenderer");
  ASSERT_NE(line, nullptr);
  float length = (*line)["fields"]["positions"][1][2].get<float>();
  // From the muzzle, 0.6 m before the robot, to the near face of the middle crate.
  float robotZ = coord(findObject(dumps[1], "Player"), 2);
  // The robot's z comes from the same dump as the line, so the check holds wherever the walk
  // ended. With the robot at z 0 it asks for 8 - 0.75 - 0.6 = 6.65.
  EXPECT_NEAR(length, 8.0f - 0.75f - (robotZ + 0.6f), 0.05f);
}

TEST_F(RobotYard, TheAutomaticGunBreaksEachCrateWhileTheTriggerIsHeldAndTheScoreCountsThem) {
  auto starts = signals("FirePad", "Gun", "OnStartFire");
  auto stops = signals("FirePad", "Gun", "OnStopFire");
  auto breaks = signals("Crate", "Crate", "OnSignal");
  // The three counts are asserted, not just expected, because the loop below indexes all three
  // lists together.
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(stops.size(), 3u);
  ASSERT_EQ(breaks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Matched by index, each break has to fall between its own start and stop, so the crate went
    // while the gun was still firing at it.
    EXPECT_GT(breaks[i], starts[i]) << "crate " << i;
    EXPECT_LT(breaks[i], stops[i]) << "crate " << i;
  }
  // Nothing is counted before the shooting begins, so the three kills in the next dump all come
  // from the time between 2.8 s and 8 s.
  EXPECT_EQ(score(dumps[1])["kills"], Json::object());
  EXPECT_TRUE(objectsNamed(dumps[2], "Crate").empty());
  EXPECT_EQ(score(dumps[2])["kills"], Json({{"Crate", 3}}));
  EXPECT_EQ(score(dumps[2])["deaths"], 0);
  auto scorches = objectsNamed(dumps[2], "Scorch(Clone)");
  ASSERT_EQ(scorches.size(), 3u);
  for (const Json* s : scorches) {
    EXPECT_TRUE((*s)["active"].get<bool>());
    EXPECT_NEAR(coord(s, 1), 0.1f, 0.01f) << "on the ground";
  }
}

TEST_F(RobotYard, TheTurretShootsTheRobotDownAndItIsSetDownRestoredAtTheCheckpoint) {
  auto ambush = signals("Ambush", "Turret", "OnStartFire");
  auto respawns = signals("Player", "Player", "OnSignal");
  auto ceaseFire = signals("Ambush", "Turret", "OnStopFire");
  ASSERT_EQ(ambush.size(), 1u);
  ASSERT_EQ(respawns.size(), 1u);
  EXPECT_GT(respawns[0], ambush[0] + 2.0) << "three seeker hits, a second's wait";
  ASSERT_EQ(ceaseFire.size(), 1u);
  // Equality is allowed, since the turret may cease fire at the same moment the robot is set down.
  EXPECT_GE(ceaseFire[0], respawns[0]) << "set down outside the turret's field";

  const Json* player = findObject(dumps[3], "Player");
  EXPECT_NEAR(coord(player, 0), 0.0f, 0.3f);
  // The yard's start is at z -10, so landing near -4 shows that the checkpoint passed on the way
  // was used and not the first one.
  EXPECT_NEAR(coord(player, 2), -4.0f, 0.3f);
  const Json& health = (*findComponent(player, "Health"))["fields"];
  EXPECT_EQ(health["health"], 100.0);
  EXPECT_EQ(health["dead"], false);
  EXPECT_EQ(score(dumps[3])["deaths"], 1);
  // Setting the robot down again adds a death but leaves the crates already counted in place.
  EXPECT_EQ(score(dumps[3])["kills"], Json({{"Crate", 3}}));
}

}  // namespace
