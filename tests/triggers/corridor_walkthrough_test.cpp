// The built game, headless, walking the trigger corridor from its input script: the
// one-shot switches fire and go, the staged stones fall on time, the blur and the damage
// zone act while the player is inside, and the presence room's delayed signals open the
// door and burn the wall away.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The result points into the dump, so the dump must outlive it. With several objects of one name
// the first is returned, with none nullptr.
const Json* findObject(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
// Takes an object found by findObject and, like it, returns a pointer into the same dump.
const Json* findComponent(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// One run of the game serves the whole suite, because walking the corridor takes a full process
// run. The events and dumps are static, filled once before the first test, and the tests only read
// them, so their order does not matter.
struct Corridor : ::testing::Test {
  static inline testing_support::GameRun run;
  static inline std::vector<Json> dumps;
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path out = fs::temp_directory_path() / ("cogmarch-corridor-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "trigger_corridor.jsonl").string();
    // The three dump times become dump-0 to dump-2 in that order: index 0 is 4.3 s, index 1 is 8 s
    // and index 2 is 13.5 s. The run has to last beyond the latest of them.
    run = testing_support::runGame("--scene trigger_corridor --input \"" + script +
                                   "\" --seconds 14 --dump-at 4.3 --dump-at 8 --dump-at 13.5 --out \"" +
                                   out.string() + "\"");
    for (int i = 0; i < 3; ++i) {
      std::ifstream in(out / ("dump-" + std::to_string(i) + ".json"));
      // A dump that cannot be opened still takes up a slot, so the indexes keep matching their
      // times.
      dumps.push_back(in ? Json::parse(in) : Json::object());
    }
    // The dumps are parsed and held in memory by now, so the files are no longer needed.
    fs::remove_all(out);
  }
  // Game time of the first log line containing `text`, or -1.
  static double timeOf(const std::string& text) {
    // Events are searched in stream order, so a text that is logged repeatedly gives its earliest
    // time.
    for (auto& e : run.events)
      if (e.value("kind", "") == "log" && e.value("text", "").find(text) != std::string::npos) return e.value("time", 0.0);
    return -1;
  }
  // Game time of the first delivery of `action` to `receiver` at or after `after`, or -1.
  static double signalTime(const std::string& receiver, const std::string& action, double after = 0) {
    // The lower bound on time is needed for receivers that get the same action more than once, as
    // the lamp does.
    for (auto& e : run.events)
      if (e.value("kind", "") == "signal" && e.value("receiver", "") == receiver && e.value("action", "") == action &&
          e.value("time", 0.0) >= after)
        return e.value("time", 0.0);
    return -1;
  }
};

TEST_F(Corridor, RunsCleanly) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (auto& e : run.events)
    if (e.value("kind", "") == "log") {
      // A log event without a level reads as an empty string and fails here too.
      EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
    }
  EXPECT_TRUE(run.logged("Cogmarch: Quality set to 'Low' (Android)"));
  EXPECT_TRUE(run.logged("Cogmarch: setting shader LOD to Low"));
}

TEST_F(Corridor, OneShotSwitchesFireOnEntryInOrder) {
  const double entry = timeOf("Player entered StonesTrigger");
  // Without this check, texts that were never logged would all read -1 and the comparisons below
  // would pass on nothing.
  ASSERT_GT(entry, 0);
  // The switched objects log from their first frame on.
  EXPECT_NEAR(timeOf("scream sounds"), entry, 0.05);
  EXPECT_NEAR(timeOf("stones fall"), entry, 0.05);
  // Both may be logged in the same frame, so equal times are allowed.
  EXPECT_LE(timeOf("scream sounds"), timeOf("stones fall"));
}

TEST_F(Corridor, StagedStonesFallAfterTheirDelays) {
  const double entry = timeOf("Player entered TimerTrigger");
  ASSERT_GT(entry, 0);
  EXPECT_NEAR(timeOf("rumble starts") - entry, 0.0, 0.05);
  // The delays are measured from the entry, not from the previous stage: the stones follow at 1.3,
  // 2.3 and 3.3 s.
  EXPECT_NEAR(timeOf("first rocks fall") - entry, 1.3, 0.05);
  EXPECT_NEAR(timeOf("second rocks fall") - entry, 2.3, 0.05);
  EXPECT_NEAR(timeOf("third rocks fall") - entry, 3.3, 0.05);
}

TEST_F(Corridor, PresenceRoomSignalsArriveAfterTheirDelays) {
  const double in = timeOf("Player entered PresenceRoom");
  const double out = timeOf("Player left PresenceRoom");
  ASSERT_GT(in, 0);
  ASSERT_GT(out, in);
  EXPECT_NEAR(signalTime("Door", "OnPlay") - in, 0.5, 0.02);
  EXPECT_NEAR(signalTime("Wall", "SS") - in, 1.0, 0.02);
  // The search starts at the entry because the lamp has already had an OnSignal from the click, at
  // about 1 s of game time.
  EXPECT_NEAR(signalTime("Lamp", "OnSignal", in) - in, 1.0, 0.02);
  // This delay runs from the moment the player leaves, unlike the three above.
  EXPECT_NEAR(signalTime("Door", "OnPlayReverse") - out, 3.0, 0.02);
  // The bell's pointer trigger rang the lamp early on, from the scripted click.
  EXPECT_NEAR(signalTime("Lamp", "OnSignal"), 1.0, 0.05);
}

TEST_F(Corridor, BlurAndDamageActWhileThePlayerIsInside) {
  const Json* cam = findObject(dumps[0], "Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE((*findComponent(*cam, "RadialBlur"))["enabled"].get<bool>()) << "inside the haze at 4.3 s";
  const Json* camLater = findObject(dumps[2], "Main Camera");
  // The same component read at 13.5 s, so the blur was switched off again after the player left
  // the haze.
  EXPECT_FALSE((*findComponent(*camLater, "RadialBlur"))["enabled"].get<bool>());
  const Json* player = findObject(dumps[2], "Player");
  ASSERT_NE(player, nullptr);
  const float health = (*findComponent(*player, "PlayerDamageHandler"))["fields"]["health"].get<float>();
  EXPECT_LT(health, 100.0f);
  // Two loose bounds: the zone did hurt the player, but not for so long as to take half the
  // health. The exact loss depends on the number of steps spent inside.
  EXPECT_GT(health, 50.0f);
}

TEST_F(Corridor, TheDoorOpensTheWallBurnsAndTheTriggersAreGone) {
  const Json* door = findObject(dumps[1], "Door");
  ASSERT_NE(door, nullptr);
  // The door stands at a height of 1.5 when closed and 4.5 when open, so this reading means fully
  // raised.
  EXPECT_NEAR((*door)["position"][1].get<float>(), 4.5f, 0.05f) << "open at 8 s";
  const Json& end = dumps[2];
  EXPECT_NEAR((*findObject(end, "Door"))["position"][1].get<float>(), 1.5f, 0.05f) << "closed again behind the player";
  EXPECT_EQ(findObject(end, "StonesTrigger"), nullptr);
  EXPECT_EQ(findObject(end, "TimerTrigger"), nullptr);
  EXPECT_EQ(findObject(end, "Wall"), nullptr) << "burnt away 5.1 s after its signal";
  // The wall is still listed at 8 s, which shows that its absence at the end comes from burning
  // and not from a scene that never had it.
  EXPECT_NE(findObject(dumps[1], "Wall"), nullptr);
  EXPECT_FALSE((*findObject(end, "FancyDetail"))["active"].get<bool>()) << "hidden at the Low step";
  EXPECT_GT((*findObject(end, "Player"))["position"][2].get<float>(), 22.0f) << "walked through the door";
}

}  // namespace
