// The built game, headless, playing the first three levels of chapter I from their own
// starts: each walkthrough script reads the goal, solves the level's puzzle, opens the
// exit and ends with the next loading scene; each death script gets the player caught.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "demo_run.h"

namespace {

namespace fs = std::filesystem;
using demo_test::DemoRun;
using demo_test::Snapshot;
using Json = nlohmann::json;
using demo_test::playInput;

// Plays `scene` with content/input/<script>.jsonl.
DemoRun play(const std::string& scene, const std::string& script, double seconds, const std::vector<double>& times) {
  return playInput(scene, fs::path(COGMARCH_CONTENT_DIR) / "input" / (script + ".jsonl"), script, seconds, times);
}

double loadTime(const DemoRun& run, const std::string& scene) {
  for (const Json& e : run.game.events)
    if (e.value("kind", "") == "scene" && e.value("name", "") == scene) return e.value("time", -1.0);
  return -1;
}

struct LevelCase {
  const char* scene;
  const char* next;         // the loading scene the exit leads to
  double walkSeconds;       // how long the walkthrough runs
  double dieSeconds;
  double earliestExit;      // the exit cannot be reached sooner than this
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << '"' << c.scene << '"'; }

const LevelCase kLevels[] = {
    {"1", "Load2", 73, 54, 65},
    {"2", "Load3", 70, 20, 61},
    {"Level", "Load4", 70, 70, 61},
};

class ChapterOneLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ChapterOneLevel, TheWalkthroughEndsInTheNextLoadingSceneAndTheDeathInTheCaughtScreen) {
  const LevelCase& c = GetParam();
  const DemoRun walk = play(c.scene, std::string("walk_") + c.scene, c.walkSeconds, {});
  EXPECT_EQ(walk.game.exitCode, 0) << walk.game.output;
  EXPECT_EQ(walk.complaints(), std::vector<std::string>{});
  EXPECT_EQ(walk.game.texts("scene"), (std::vector<std::string>{c.scene, c.next}));
  EXPECT_GT(loadTime(walk, c.next), c.earliestExit) << "the exit opens only once the goal is met";

  const DemoRun die = play(c.scene, std::string("die_") + c.scene, c.dieSeconds, {});
  EXPECT_EQ(die.game.exitCode, 0) << die.game.output;
  // Caught: the death screen, which in its own time leads back to the level selection.
  std::vector<std::string> scenes = die.game.texts("scene");
  if (scenes.size() == 3 && scenes[2] == "selectlevel") scenes.pop_back();
  EXPECT_EQ(scenes, (std::vector<std::string>{c.scene, "win"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterOneLevel, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene) == "Level" ? std::string("Three")
                                                       : std::string("Level") + info.param.scene; });

// Level 1: the note gives the goal, the key from the office downstairs opens the corridor
// door, the fuse goes from the tool store's bench into the fuse box, the power opens the back door, and
// only then does the exit come into play.
TEST(ChapterOneLevel1, TheKeyOpensTheCorridorAndTheFuseFromTheToolStorePowersTheBackDoor) {
  const DemoRun run = play("1", "walk_1", 70.6, {1.0, 2.4, 11.5, 19.0, 54.5, 64.1, 66.1, 70.1});
  ASSERT_EQ(run.at.size(), 8u);
  const Snapshot& start = run.at[0];
  const Snapshot& reading = run.at[1];
  const Snapshot& downstairs = run.at[2];
  const Snapshot& keyTaken = run.at[3];
  const Snapshot& fuseTaken = run.at[4];
  const Snapshot& upstairs = run.at[5];
  const Snapshot& powered = run.at[6];
  const Snapshot& leaving = run.at[7];

  EXPECT_FALSE(start.active("ObjectiveKey"));
  EXPECT_TRUE(start.active("StoreDoorLocked")) << "the corridor door starts locked";
  EXPECT_FALSE(start.active("StoreDoorUnlock"));
  EXPECT_TRUE(reading.active("Note1Picture"));
  EXPECT_TRUE(reading.active("ObjectiveKey")) << "the note tells the goal";
  EXPECT_FALSE(reading.active("Objective1")) << "the fuse comes after the key";

  EXPECT_LT(downstairs.position("Player")[1], -1.0f) << "the west stairs lead down to the office";
  EXPECT_FALSE(keyTaken.has("Key"));
  EXPECT_TRUE(keyTaken.active("KeyHeld"));
  EXPECT_TRUE(keyTaken.active("StoreDoorUnlock"));
  EXPECT_FALSE(keyTaken.active("StoreDoorLocked"));
  EXPECT_TRUE(keyTaken.active("Objective1"));
  EXPECT_FALSE(keyTaken.active("ObjectiveKey"));
  EXPECT_TRUE(keyTaken.active("LedgerPicture"));
  EXPECT_EQ(keyTaken.value("StoreDoor", "DoorOpen", "dclosed"), true);
  EXPECT_EQ(fuseTaken.value("StoreDoor", "DoorOpen", "dclosed"), false);

  EXPECT_FALSE(fuseTaken.has("Fuse"));
  EXPECT_TRUE(fuseTaken.active("FuseHeld"));
  EXPECT_TRUE(fuseTaken.active("Objective2"));
  EXPECT_FALSE(fuseTaken.active("Objective1"));
  EXPECT_TRUE(fuseTaken.active("FuseSlot"));
  EXPECT_FALSE(fuseTaken.active("FuseBoxDead"));
  EXPECT_GT(upstairs.position("Player")[1], 3.5f) << "the stairs lead up to the loft";
  EXPECT_EQ(upstairs.value("ExitDoor", "DoorOpen", "dclosed"), true);

  EXPECT_EQ(powered.value("ExitDoor", "DoorOpen", "dclosed"), false);
  EXPECT_TRUE(powered.active("LoftLights"));
  EXPECT_FALSE(powered.active("LoftEmergency"));
  EXPECT_FALSE(powered.active("Exit")) << "not before the player is through the back door";
  EXPECT_TRUE(leaving.active("Exit"));

  // The pale one in the washroom shows as the player passes and is gone, and the passage
  // lamp goes out with it.
  EXPECT_FALSE(downstairs.has("WashroomGlimpse"));
  EXPECT_FALSE(downstairs.active("WashFigure"));
  EXPECT_FALSE(downstairs.active("WestPassage/Lamp"));
  // The crawler in the tool store, the same way, and the store stays dark.
  EXPECT_FALSE(fuseTaken.has("CrawlerAppears"));
  EXPECT_FALSE(fuseTaken.active("Crawler"));
  EXPECT_FALSE(fuseTaken.active("ToolStore/Lamp"));
  // The scares on the way: the knocking starts and stops, the stones fall behind, the pale
  // figure shows on the loft and is gone.
  EXPECT_FALSE(fuseTaken.active("Knocks"));
  EXPECT_FALSE(fuseTaken.has("KnocksStart"));
  EXPECT_TRUE(fuseTaken.active("Stones1"));
  EXPECT_FALSE(fuseTaken.has("FigureAppears"));
  EXPECT_FALSE(fuseTaken.active("Workshop/Lamp"));
  EXPECT_FALSE(upstairs.has("StoneFall"));
  EXPECT_FALSE(upstairs.active("Figure"));
}

// Level 2: armed at the guard post, the gate's power back on from the west wing's breaker,
// the ghoul in the morgue shot down for the head nurse's
// key, the code read in her office, the keypad takes 3 1 7, the gate rises, the ghoul from
// bed 12 comes and is shot down.
TEST(ChapterOneLevel2, TheBreakerTheMorgueKeyAndTheNightCodeOpenTheGateAndTheGhoulsAreShotDown) {
  const DemoRun run = play("2", "walk_2", 66.6, {1.0, 5.5, 12.5, 30.0, 37.2, 53.0, 56.9, 61.6, 66.1});
  ASSERT_EQ(run.at.size(), 9u);
  const Snapshot& start = run.at[0];
  const Snapshot& armed = run.at[1];
  const Snapshot& powered = run.at[2];
  const Snapshot& downstairs = run.at[3];
  const Snapshot& keyTaken = run.at[4];
  const Snapshot& reading = run.at[5];
  const Snapshot& typing = run.at[6];
  const Snapshot& fought = run.at[7];
  const Snapshot& leaving = run.at[8];

  EXPECT_TRUE(start.active("RadioLine")) << "the radio tells the goal";
  EXPECT_TRUE(start.active("ObjectivePistol"));
  EXPECT_FALSE(start.active("Player/Camera/Weapon"));
  EXPECT_FALSE(start.active("HealthLabel")) << "the code is not known yet";
  EXPECT_TRUE(start.active("OfficeLocked")) << "the office starts locked";
  EXPECT_FALSE(start.active("OfficeThreshold"));

  EXPECT_TRUE(armed.active("Player/Camera/Weapon"));
  EXPECT_FALSE(armed.has("Pistol"));
  EXPECT_TRUE(armed.active("ObjectiveCode"));
  EXPECT_EQ(armed.value("LockPower", "Lock", "locked"), true) << "the gate starts without power";

  EXPECT_EQ(powered.value("LockPower", "Lock", "locked"), false);
  EXPECT_TRUE(powered.active("PowerLights"));
  EXPECT_TRUE(armed.active("NoPower")) << "the keypad says why the gate will not open";
  EXPECT_FALSE(powered.active("NoPower"));
  EXPECT_FALSE(powered.has("FigureAppears")) << "the headless one by bed 12 has shown itself";
  EXPECT_FALSE(powered.active("Figure"));

  EXPECT_LT(downstairs.position("Player")[1], -0.5f) << "the east corridor's stairs lead down to the morgue";
  EXPECT_FALSE(downstairs.active("MorgueGhoul")) << "it sleeps until the player comes in";
  EXPECT_FALSE(keyTaken.has("MorgueGhoul")) << "shot down";
  EXPECT_FALSE(keyTaken.has("OfficeKey"));
  EXPECT_TRUE(keyTaken.active("KeyHeld"));
  EXPECT_TRUE(keyTaken.active("OfficeThreshold"));
  EXPECT_FALSE(keyTaken.active("OfficeLocked"));

  EXPECT_TRUE(reading.active("CodeNotePicture"));
  EXPECT_TRUE(reading.active("HealthLabel"));
  EXPECT_TRUE(reading.active("ObjectiveGate"));
  EXPECT_FALSE(reading.active("ObjectiveCode"));

  EXPECT_EQ(typing.value("Lock3", "Lock", "locked"), false);
  EXPECT_EQ(typing.value("Lock7", "Lock", "locked"), true) << "one key still to go";
  EXPECT_FALSE(typing.active("Ghoul"));

  EXPECT_EQ(fought.value("Gate", "RejagOpenDoor", "dclosed"), false);
  EXPECT_GT(fought.position("Gate")[1], 2.5f);
  EXPECT_FALSE(fought.has("Ghoul")) << "shot down";
  EXPECT_TRUE(leaving.active("Exit"));
  EXPECT_LT(leaving.position("Player")[1], -1.0f) << "down the stairs";

  bool codeKept = false;
  for (const std::string& p : run.game.texts("pref")) codeKept |= p == "CodeON=1";
  EXPECT_TRUE(codeKept);
}

// Level 3: the grate's key from the lower crypt wakes a headless one there, the chapel's
// winch raises the portcullis at the ossuary and wakes a crawler, the three seals burn away
// as they are taken, the veil in the north wall opens only after the last, and the headless
// ones wake behind the player.
TEST(ChapterOneLevel3, TheCryptKeyTheWinchAndThreeSealsOpenTheVeilAndWakeTheHeadless) {
  const DemoRun run = play("Level", "walk_Level", 66.3, {1.0, 14.8, 16.0, 43.1, 55.3, 58.3, 59.8, 61.8});
  ASSERT_EQ(run.at.size(), 8u);
  const Snapshot& start = run.at[0];
  const Snapshot& crypt = run.at[1];
  const Snapshot& keyTaken = run.at[2];
  const Snapshot& winched = run.at[3];
  const Snapshot& oneSeal = run.at[4];
  const Snapshot& twoSeals = run.at[5];
  const Snapshot& allSeals = run.at[6];
  const Snapshot& running = run.at[7];

  EXPECT_TRUE(start.active("AltarGrate")) << "the third seal starts under a locked grate";
  EXPECT_FALSE(start.active("CryptHeadless"));
  EXPECT_LT(crypt.position("Player")[1], -4.5f) << "the gallery's stairs lead down to the lower crypt";
  EXPECT_FALSE(keyTaken.has("GrateKey"));
  EXPECT_TRUE(keyTaken.active("KeyHeld"));
  EXPECT_FALSE(keyTaken.active("AltarGrate"));
  EXPECT_TRUE(keyTaken.active("CryptHeadless")) << "taking the key wakes one of the dead";
  EXPECT_LT(keyTaken.position("Portcullis")[1], -2.9f) << "the ossuary is barred until the winch turns";
  EXPECT_GT(winched.position("Portcullis")[1], -0.5f);
  EXPECT_TRUE(winched.active("ChapelCrawler"));
  EXPECT_FALSE(winched.active("Chapel/Candles")) << "the candles go out as it wakes";

  EXPECT_TRUE(start.active("Objective"));
  EXPECT_TRUE(start.active("Lantern")) << "the switch by the stairs lights the lantern";
  EXPECT_LT(oneSeal.position("Player")[1], -1.0f) << "down in the ossuary";
  EXPECT_EQ(oneSeal.value("SealLock1", "Lock", "locked"), false);
  EXPECT_EQ(twoSeals.value("SealLock2", "Lock", "locked"), false);
  EXPECT_TRUE(twoSeals.has("Veil"));
  EXPECT_FALSE(twoSeals.active("Headless"));

  EXPECT_EQ(allSeals.value("SealLock3", "Lock", "locked"), false);
  EXPECT_TRUE(allSeals.active("Headless"));
  EXPECT_TRUE(allSeals.has("Headless(Clone)")) << "the spawn point adds a second one";
  EXPECT_FALSE(allSeals.active("Objective"));
  EXPECT_FALSE(running.has("Veil"));
  EXPECT_GT(running.position("Player")[2], 38.0f) << "on the way through the veil";
}

// The way on stays shut for a player who skips the step that opens it: each case walks
// straight at the barrier without its key, breaker or winch and finds it still closed.
struct ShutCase {
  const char* name;
  const char* scene;
  const char* input;  // the script, one action a line
  double at;          // when to look
  const char* barrier;
  float maxZ;         // the player is still short of this
  bool (*stillShut)(const Snapshot&);
};

void PrintTo(const ShutCase& c, std::ostream* os) { *os << c.name; }

const ShutCase kShut[] = {
    {"CorridorDoorWithoutTheKey", "1",
     // Tapped from a few steps away, where it is in view, then walked into.
     R"({"t": 0.5, "action": "hold", "key": "a", "duration": 0.52}
{"t": 1.2, "action": "hold", "key": "w", "duration": 1.2}
{"t": 2.6, "action": "tap", "at": "StoreDoorLocked"}
{"t": 2.9, "action": "hold", "key": "w", "duration": 1.8})",
     5.0, "StoreDoor", 5.8f,
     [](const Snapshot& s) {
       return s.value("StoreDoor", "DoorOpen", "dclosed") == true && s.active("StoreDoorLocked");
     }},
    {"GateWithoutPower", "2",
     R"({"t": 0.5, "action": "hold", "key": "w", "duration": 5.5}
{"t": 6.5, "action": "tap", "at": "Key3"}
{"t": 6.8, "action": "tap", "at": "Key1"}
{"t": 7.1, "action": "tap", "at": "Key7"})",
     9.0, "Gate", 22.5f,
     [](const Snapshot& s) {
       return s.value("Lock7", "Lock", "locked") == false && s.value("LockPower", "Lock", "locked") == true &&
              s.active("NoPower") && s.position("Gate")[1] < 0.1f && !s.active("Ghoul");
     }},
    {"PortcullisWithoutTheWinch", "Level",
     R"({"t": 0.3, "action": "tap", "at": "LanternSwitch"}
{"t": 0.8, "action": "hold", "key": "w", "duration": 6.5})",
     8.0, "Portcullis", 24.0f,
     [](const Snapshot& s) { return s.position("Portcullis")[1] < -2.9f && s.has("Veil"); }},
};

class ChapterOneShut : public ::testing::TestWithParam<ShutCase> {};

TEST_P(ChapterOneShut, TheBarrierHoldsUntilItsStepIsDone) {
  const ShutCase& c = GetParam();
  const fs::path script = fs::temp_directory_path() / ("cogmarch-shut-" + std::string(c.name) + "-" +
                                                       std::to_string(::getpid()) + ".jsonl");
  std::ofstream(script) << c.input << "\n";
  const DemoRun run = playInput(c.scene, script, std::string("shut-") + c.name, c.at + 0.5, {c.at});
  fs::remove(script);
  ASSERT_EQ(run.at.size(), 1u);
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});
  EXPECT_TRUE(c.stillShut(run.at[0])) << c.barrier << " opened without its step";
  EXPECT_LT(run.at[0].position("Player")[2], c.maxZ) << "the player got past " << c.barrier;
}

INSTANTIATE_TEST_SUITE_P(Levels, ChapterOneShut, ::testing::ValuesIn(kShut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Back up the cellar stairs the player came down: the way out leads to level 1's loading
// screen, and the cellar begins again.
TEST(CellarStairs, ClimbingBackOutStartsTheCellarAgain) {
  const fs::path script = fs::temp_directory_path() / ("cogmarch-cellar-up-" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(script) << "{\"t\": 0.5, \"action\": \"hold\", \"key\": \"a\", \"duration\": 0.55}\n"
                        << "{\"t\": 1.2, \"action\": \"hold\", \"key\": \"s\", \"duration\": 8}\n";
  const DemoRun run = playInput("1", script, "cellar-up", 14, {});
  fs::remove(script);
  EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.game.texts("scene"), (std::vector<std::string>{"1", "Load1", "1"}));
}

}  // namespace
