// The built game, headless, playing the robot level from the start loader: the fight
// through spiders, buzzers and the mech, the loading dock's wave and relay, the scrap hall's
// power switch and the sentry it lets out, to the exit, the score screen and the closing
// scene; the pause menu's sound switch; the checkpoint after the mech's seekers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dump_queries.h"

namespace {

namespace fs = std::filesystem;
using namespace dump_queries;

// Plays the robot level in whole runs of the game and reads the outcome from two sources: state
// dumps at fixed game times and the stream of events with their times. Small lookups fetch a
// component's state or fields from a dump. Each fixture runs its game once per suite and its tests
// only read the stored results, so the dump times must stay in step with the input script. The
// pause fixture makes two runs that share one preference file; the checkpoint fixture has its own
// script in which the player is shot down.
const Json& stateOf(const Json& dump, const std::string& object, const std::string& type) {
  static const Json none = Json::object();
  const Json* c = findComponent(findObject(dump, object), type);
  return c ? (*c)["state"] : none;
}
// The reference points into the dump, or to a shared empty object when the object or component is
// not there, so the dump must outlive it.
const Json& fieldsOf(const Json& dump, const std::string& object, const std::string& type) {
  static const Json none = Json::object();
  const Json* c = findComponent(findObject(dump, object), type);
  return c ? (*c)["fields"] : none;
}
// False for an object that is switched off and equally for one that is not in the dump.
bool active(const Json& dump, const std::string& name) {
  const Json* o = findObject(dump, name);
  return o && (*o)["active"].get<bool>();
}
// Any log event of another level than "log" fails and shows its text; an event without a level
// reads as empty and fails too.
void expectCleanRun(const testing_support::GameRun& run) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (auto& e : run.events)
    if (e.value("kind", "") == "log") {
      EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
    }
}

struct RobotLevel : ::testing::Test {
  // 1 s: walking up; 12.5: spiders down; 30: gate open; 38: mech down; 52: the dock's wave
  // down, before the repair pad; 52.5: on it; 64: by the scrap hall's door, 14 m from the
  // lamp; 86: at the exit, by the lamp, the score shown; 91.5: the closing scene.
  static inline DumpedRun level;
  static void SetUpTestSuite() {
    level = runWithDumps("--scene startgame --input " + inputScript("robot_level.jsonl") + " --seconds 92",
                         {1, 12.5, 30, 38, 52, 52.5, 64, 86, 91.5});
  }
  // The index follows the list of dump times: 0 is 1 s, 3 is 38 s, 7 is 86 s. A time inserted in
  // the middle shifts the index of those after it, and the tests with them.
  static const Json& dump(int i) { return level.dumps[size_t(i)]; }
  static const Json& score(int i) { return stateOf(dump(i), "Level", "GameScore"); }
};

TEST_F(RobotLevel, RunsCleanlyFromTheStartLoaderToTheClosingScene) {
  expectCleanRun(level.run);
  std::vector<std::string> scenes;
  std::vector<int> indices;
  for (auto& e : level.run.events)
    if (e.value("kind", "") == "scene") {
      scenes.push_back(e.value("name", ""));
      indices.push_back(e.value("index", -1));
    }
  // Must stop the test on a mismatch, as the next check indexes the second scene.
  ASSERT_EQ(scenes, (std::vector<std::string>{"startgame", "robot_level", "3-4_Pain"}));
  EXPECT_EQ(indices[1], indices[0] + 1) << "the start loader loads the next scene in the build order";
}

TEST_F(RobotLevel, TheSpiderPenWakesWhenEnteredAndItsSpidersFallToTheGun) {
  for (const Json* s : objectsNamed(dump(0), "EnemySpider")) EXPECT_FALSE((*s)["active"].get<bool>()) << "asleep";
  // The loop above passes on an empty list, so the count is what proves that two sleeping spiders
  // were there.
  EXPECT_EQ(objectsNamed(dump(0), "EnemySpider").size(), 2u);
  EXPECT_TRUE(objectsNamed(dump(1), "EnemySpider").empty());
  // The whole tally is compared, so a kill of any other kind by 12.5 s fails as well.
  EXPECT_EQ(score(1)["kills"], Json({{"EnemySpider", 2}}));
  EXPECT_EQ(fieldsOf(dump(1), "Player", "Health")["health"], 100.0) << "shot before their fuses ran out";
}

TEST_F(RobotLevel, TheBuzzerWaveComesOnTheTriggerAndItsEndOpensTheGate) {
  auto waves = signals(level.run, "WaveTrigger", "BuzzerWave", "OnSignal");
  auto opened = signals(level.run, "BuzzerWave", "Gate", "OnSignal");
  ASSERT_EQ(waves.size(), 1u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GT(opened[0], waves[0] + 1.6) << "after both of the wave are placed and gone";
  // An open gate is one that has gone from the dump altogether.
  EXPECT_EQ(findObject(dump(2), "Gate"), nullptr);
  EXPECT_TRUE(objectsNamed(dump(2), "KamikazeBuzzer(Clone)").empty());
  // The wave's clones are gone by now too, yet this entry stays at 2, so they are not counted
  // under it.
  EXPECT_EQ(score(2)["kills"]["KamikazeBuzzer"], 2) << "the two that lived in the yard";
}

TEST_F(RobotLevel, TheCheckpointIsTakenAndTheMechIsShotDownAtItsStandOff) {
  EXPECT_EQ(fieldsOf(dump(3), "Player", "SpawnAtCheckpoint")["checkpoint"], Json({{"object", "CheckpointMark"}}));
  EXPECT_EQ(findObject(dump(3), "EnemyMech"), nullptr);
  EXPECT_EQ(score(3)["kills"]["EnemyMech"], 1);
  EXPECT_LT(fieldsOf(dump(3), "Player", "Health")["health"].get<double>(), 100.0) << "its seekers struck home";
  EXPECT_EQ(score(3)["deaths"], 0);
}

TEST_F(RobotLevel, TheLampIsOnOnlyOnceThePlayerIsNear) {
  EXPECT_FALSE(active(dump(0), "Lamp"));
  EXPECT_FALSE(active(dump(6), "Lamp")) << "still too far, by the scrap hall's door";
  EXPECT_TRUE(active(dump(7), "Lamp"));
}

TEST_F(RobotLevel, AtTheExitThePlayerStopsAndTheScoreShowsTheLevelsFigures) {
  const Json& gui = stateOf(dump(7), "ScoreScreen(Clone)", "GameOverGUI");
  // An empty state means the score screen never came up; stop before reading figures from it.
  ASSERT_FALSE(gui.empty());
  EXPECT_EQ(gui["spiderKills"], 2);
  EXPECT_EQ(gui["buzzerKills"], 2);
  EXPECT_EQ(gui["mechKills"], 1);
  EXPECT_EQ(gui["deaths"], 0);
  // 100 for the spiders, 200 for the buzzers and 500 for the mech make 800. The scrap hall's
  // spiders have their own entry in the tally and add nothing here.
  EXPECT_EQ(gui["points"], 2 * 50 + 2 * 100 + 500);
  EXPECT_EQ(gui["guiFade"], 1.0);
  EXPECT_EQ(gui["backgroundFade"], 0.5);
  auto exits = signals(level.run, "Exit", "ScoreSpot", "OnSignal");
  ASSERT_EQ(exits.size(), 1u);
  // The clock is cut to whole seconds: an exit at 80.9 s shows as 80.
  EXPECT_EQ(gui["recordedTime"], int(exits[0])) << "the level's clock when the score came up";
  const Json* controller = findComponent(findObject(dump(7), "Player"), "PlayerMoveController");
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE((*controller)["enabled"].get<bool>());
  EXPECT_EQ(fieldsOf(dump(7), "Player", "FreeMovementMotor")["walkingSpeed"], 0.0);
}

TEST_F(RobotLevel, TheExitWhitesOutIntoTheClosingSceneWhichOpensFromWhite) {
  auto exits = signals(level.run, "Exit", "ScoreSpot", "OnSignal");
  ASSERT_EQ(exits.size(), 1u);
  // Stays at -1 if the closing scene never loads, which makes the difference below negative and
  // fails it.
  double closing = -1;
  for (auto& e : level.run.events)
    if (e.value("kind", "") == "scene" && e.value("name", "") == "3-4_Pain") closing = e.value("time", 0.0);
  // The last dump is at 91.5 s, so the script has to reach the exit before about 81.5 s for that
  // dump to fall in the closing scene.
  EXPECT_NEAR(closing - exits[0], 8 + 2, 0.1) << "the exit's eight seconds, then two of white";
  EXPECT_EQ(dump(8).value("scene", ""), "3-4_Pain");
  EXPECT_NE(findObject(dump(8), "CookShadersCover"), nullptr) << "the white-in";
  EXPECT_EQ(stateOf(dump(8), "Loader", "InitLevelManager")["loading"], false) << "the start loader lives on, idle";
}

TEST_F(RobotLevel, TheDocksWaveHoldsTheSwarmGatesRelayAndItsCheckpointAndPadServeTheRobot) {
  auto waves = signals(level.run, "DockTrigger", "DockWave", "OnSignal");
  auto cleared = signals(level.run, "DockWave", "DockLock", "OnSignal");
  auto gate = signals(level.run, "DockLock", "SwarmGate", "OnSignal");
  ASSERT_EQ(waves.size(), 1u);
  ASSERT_EQ(cleared.size(), 1u);
  ASSERT_EQ(gate.size(), 1u);
  EXPECT_GT(cleared[0], waves[0] + 1.2) << "after all three of the wave are placed and gone";
  // Equality is allowed, since the lock may pass the signal on at the same game time.
  EXPECT_GE(gate[0], cleared[0]);
  EXPECT_TRUE(objectsNamed(dump(4), "DockBuzzer(Clone)").empty());
  EXPECT_EQ(findObject(dump(4), "SwarmGate"), nullptr);
  // Seeing the gate at 38 s shows that its absence at 52 s comes from the relay and not from a
  // wrong name.
  EXPECT_NE(findObject(dump(3), "SwarmGate"), nullptr) << "shut while the dock is still dead";
  EXPECT_EQ(fieldsOf(dump(4), "Player", "SpawnAtCheckpoint")["checkpoint"], Json({{"object", "DockMark"}}));
  // The repair pad is a one-use cache: full health once the robot steps on it.
  EXPECT_LT(fieldsOf(dump(4), "Player", "Health")["health"].get<double>(), 60.0) << "the mech and the wave hurt it";
  // Only half a second lies between the two dumps, so the jump to full health belongs to the pad.
  EXPECT_EQ(fieldsOf(dump(5), "Player", "Health")["health"], 100.0);
  EXPECT_EQ(signals(level.run, "RepairCache", "Player", "ResetHealthOnAll").size(), 1u);
}

TEST_F(RobotLevel, TheHallsSwitchOpensTheSentrysCageAndOnlyItsDeathLiftsTheExitShutter) {
  // DockLock signals both SwarmGate and CageRelay. The cage needs the hall's power as well, and
  // the sentry's release in turn leads to the exit shutter.
  auto relayed = signals(level.run, "DockLock", "CageRelay", "OnSignal");
  auto power = signals(level.run, "PowerPlate", "HallLock", "OnSignal");
  auto cage = signals(level.run, "CageRelay", "CageDoor", "OnSignal");
  auto released = signals(level.run, "CageRelay", "SentryRelease", "OnSignal");
  auto shutter = signals(level.run, "SentryRelease", "ExitShutter", "OnSignal");
  auto exits = signals(level.run, "Exit", "ScoreSpot", "OnSignal");
  ASSERT_EQ(relayed.size(), 1u);
  ASSERT_EQ(power.size(), 1u);
  ASSERT_EQ(cage.size(), 1u) << "the relay fires once, when its second lock opens";
  ASSERT_EQ(released.size(), 1u);
  ASSERT_EQ(shutter.size(), 1u);
  ASSERT_EQ(exits.size(), 1u);
  // Fixes which lock is the second one: the dock's comes first, so a cage that opens after the
  // power plate needed both.
  EXPECT_LT(relayed[0], power[0]);
  EXPECT_GT(cage[0], power[0]) << "the dock's lock alone did not open the cage";
  EXPECT_GT(shutter[0], released[0] + 1) << "the shutter waits for the sentry's end";
  EXPECT_GT(exits[0], shutter[0]);
  // Each name is found at 64 s and gone at 86 s, so a misspelt one fails the first check instead
  // of passing the second.
  for (const char* shut : {"CageDoor", "Sentry", "ExitShutter"}) {
    EXPECT_NE(findObject(dump(6), shut), nullptr) << shut;
    EXPECT_EQ(findObject(dump(7), shut), nullptr) << shut;
  }
  EXPECT_TRUE(objectsNamed(dump(7), "FreeSentry(Clone)").empty());
  EXPECT_TRUE(objectsNamed(dump(7), "ScrapSpider").empty());
  EXPECT_EQ(score(7)["kills"]["ScrapSpider"], 2) << "shot as they came, not blown up on the robot";
  EXPECT_EQ(score(7)["deaths"], 0);
}

// The order of the two runs matters: the first starts without a preference file and stores the
// mute, the second has no input script and only finds what the first left. The file is removed
// once all tests have read it.
struct RobotLevelPause : ::testing::Test {
  static inline fs::path prefs;
  static inline DumpedRun paused, later;
  static void SetUpTestSuite() {
    std::string name = "cogmarch-pause-prefs-";
    name += std::to_string(::getpid());
    name += ".json";
    prefs = fs::temp_directory_path() / name;
    fs::remove(prefs);
    paused = runWithDumps("--scene startgame --input " + inputScript("robot_level_pause.jsonl") + " --seconds 8", {2.5, 7},
                          prefs.string());
    later = runWithDumps("--scene startgame --seconds 2", {1}, prefs.string());
  }
  static void TearDownTestSuite() { fs::remove(prefs); }
};

TEST_F(RobotLevelPause, TheSoundButtonOfThePauseMenuMutesAndTheStoreKeepsIt) {
  expectCleanRun(paused.run);
  // Exactly one preference write in the whole run, the mute itself.
  EXPECT_EQ(paused.run.texts("pref"), (std::vector<std::string>{"Play audio=0"}));
  EXPECT_EQ(stateOf(paused.dumps[0], "PauseMenu", "DemoControl")["appliedVolume"], 1.0);
  EXPECT_EQ(stateOf(paused.dumps[1], "PauseMenu", "DemoControl")["appliedVolume"], 0.0) << "silent";
  std::ifstream in(prefs);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(Json::parse(in), Json({{"Play audio", 0}}));
}

TEST_F(RobotLevelPause, ThePauseFreezesGameTimeUntilResumed) {
  // Frames went on for the second the menu was open; game time did not.
  const Json& d = paused.dumps[1];
  // At 60 frames a second this counts the frames that passed while game time stood still: frame
  // 480 at 7 s gives 480 - 420 = 60, one second of menu.
  EXPECT_NEAR(d["frame"].get<double>() - d["time"].get<double>() * 60, 60, 3);
  EXPECT_GT(coord(findObject(d, "Player"), 2), coord(findObject(paused.dumps[0], "Player"), 2) + 3)
      << "walks on after the resume";
}

TEST_F(RobotLevelPause, AStoredMuteSilencesTheNextStart) {
  expectCleanRun(later.run);
  // The mute is read at the start, not written again.
  EXPECT_TRUE(later.run.texts("pref").empty());
  EXPECT_EQ(stateOf(later.dumps[0], "PauseMenu", "DemoControl")["appliedVolume"], 0.0);
}

struct RobotLevelCheckpoint : ::testing::Test {
  static inline DumpedRun run;  // 39: under fire; 43: set down again
  static void SetUpTestSuite() {
    run = runWithDumps("--scene startgame --input " + inputScript("robot_level_checkpoint.jsonl") + " --seconds 44",
                       {39, 43});
  }
};

TEST_F(RobotLevelCheckpoint, TheMechShootsThePlayerDownAndItIsSetDownRestoredAtTheCheckpoint) {
  expectCleanRun(run.run);
  // The respawn shows as a signal the player sends to itself, once for the one death.
  auto respawns = signals(run.run, "Player", "Player", "OnSignal");
  ASSERT_EQ(respawns.size(), 1u);
  const Json* player = findObject(run.dumps[1], "Player");
  ASSERT_NE(player, nullptr);
  // Only the first and third coordinates are held to the mark; the second is left unchecked.
  EXPECT_NEAR(coord(player, 0), 0.0f, 0.3f);
  EXPECT_NEAR(coord(player, 2), 46.0f, 0.3f) << "at the checkpoint mark";
  EXPECT_EQ(fieldsOf(run.dumps[1], "Player", "Health")["health"], 100.0);
  EXPECT_EQ(fieldsOf(run.dumps[1], "Player", "Health")["dead"], false);
  EXPECT_EQ(fieldsOf(run.dumps[1], "EnemyMech", "Health")["health"], 40.0) << "everyone's health is restored";
  EXPECT_EQ(stateOf(run.dumps[1], "Level", "GameScore")["deaths"], 1);
}

}  // namespace
