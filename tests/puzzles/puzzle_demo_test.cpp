// The built game, headless, playing the puzzle demo from its touch script: the note makes
// the code known (and the label remembers it in a later run), the plates' locks open the
// gate, the cage trap drops, the teleport carries the player across the chasm, the relics
// release the waves and open the exit, and the power switch swaps the lights.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Returns a pointer into `dump`, or null when no object has the name; with equal names the first
// one wins. The dump must outlive the pointer and must hold "objects", because [] on a const Json
// cannot add a missing key.
const Json* findObject(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}
const Json* findComponent(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}
// False has two meanings here: the object is switched off, or the dump holds no object of that
// name. A test that must tell these apart has to ask findObject as well.
bool active(const Json& dump, const std::string& name) {
  const Json* o = findObject(dump, name);
  return o && (*o)["active"].get<bool>();
}

// The game is played before the first test and its results are kept in static members, so the
// tests share one recording and should only read it. `run` follows the touch script and is sampled
// by the dumps; `later` is a short run without input that starts from the preferences the first
// one left.
struct PuzzleDemo : ::testing::Test {
  // Dumps of the first run, at these game times.
  static constexpr double kBeforeTheNote = 0.2, kNoteShown = 0.6, kNotePutAway = 1.0, kTooFar = 5.6, kEnd = 13.5;
  // The order matters: the i-th time belongs to the file dump-i.json and to dumps[i]. A new time
  // must also lie within the 14 seconds that the first run lasts.
  static inline const double kDumpTimes[] = {kBeforeTheNote, kNoteShown, kNotePutAway, kTooFar, kEnd};
  static inline testing_support::GameRun run, later;
  static inline std::vector<Json> dumps;
  static inline Json laterStart;

  static void SetUpTestSuite() {
    const fs::path dir = fs::temp_directory_path() / ("cogmarch-puzzle-demo-" + std::to_string(::getpid()));
    // A leftover folder of the same name could hold preferences with CodeON already stored, and
    // the first run would then not start with the code unknown.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.json").string();
    const std::string script = (fs::path(COGMARCH_CONTENT_DIR) / "input" / "puzzle_demo.jsonl").string();
    std::string args = "--scene puzzle_demo --input \"" + script + "\" --seconds 14 --out \"" + dir.string() + "\"";
    for (double t : kDumpTimes) args += " --dump-at " + std::to_string(t);
    run = testing_support::runGame(args, prefs);
    // The vector is static, so repeating the suite in one process would otherwise append to the
    // dumps of the round before.
    dumps.clear();
    for (size_t i = 0; i < std::size(kDumpTimes); ++i) {
      std::ifstream in(dir / ("dump-" + std::to_string(i) + ".json"));
      // A missing dump becomes an empty object, which keeps the later dumps at their own index;
      // RunsCleanly then fails on the absent "objects".
      dumps.push_back(in ? Json::parse(in) : Json::object());
    }
    // The game again, with the same preferences, as after a restart.
    const fs::path laterDir = dir / "later";
    fs::create_directories(laterDir);
    // No --input is passed, so nobody taps the note in this run and the label can come on only
    // through the stored preference.
    later = testing_support::runGame(
        "--scene puzzle_demo --seconds 0.5 --dump-at 0.2 --out \"" + laterDir.string() + "\"", prefs);
    std::ifstream in(laterDir / "dump-0.json");
    laterStart = in ? Json::parse(in) : Json::object();
    fs::remove_all(dir);
  }
  static const Json& at(double t) {
    // Comparing doubles with == works because the callers pass the same constants that fill
    // kDumpTimes. A time that matches none of them gets the first dump without any error.
    for (size_t i = 0; i < std::size(kDumpTimes); ++i)
      if (kDumpTimes[i] == t) return dumps[i];
    return dumps.front();
  }
  // Game time of the first log line `text`, or -1.
  static double timeOf(const std::string& text, const testing_support::GameRun& r = run) {
    for (auto& e : r.events)
      if (e.value("kind", "") == "log" && e.value("text", "") == text) return e.value("time", 0.0);
    // This lies below every game time, so a check such as ASSERT_GT(time, 0) also fails when the
    // line was not logged.
    return -1;
  }
  // Game times of the deliveries of `action` to `receiver`.
  static std::vector<double> signalTimes(const std::string& receiver, const std::string& action) {
    std::vector<double> out;
    for (auto& e : run.events)
      if (e.value("kind", "") == "signal" && e.value("receiver", "") == receiver && e.value("action", "") == action)
        out.push_back(e.value("time", 0.0));
    return out;
  }
};

TEST_F(PuzzleDemo, RunsCleanly) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(later.exitCode, 0) << later.output;
  for (const auto* r : {&run, &later})
    for (auto& e : r->events)
      if (e.value("kind", "") == "log") {
        // One warning or error in either run fails the test, even when the game exits with 0.
        EXPECT_EQ(e.value("level", ""), "log") << e.value("text", "");
      }
  ASSERT_EQ(dumps.size(), std::size(kDumpTimes));
  for (const Json& d : dumps) ASSERT_TRUE(d.contains("objects"));
}

TEST_F(PuzzleDemo, TheNoteMakesTheCodeKnownAndALaterRunRemembersIt) {
  // The whole list is compared, so storing the value twice or storing another key fails too.
  EXPECT_EQ(run.texts("pref"), (std::vector<std::string>{"CodeON=1"})) << "stored once, when the note is first shown";
  const Json& before = at(kBeforeTheNote);
  EXPECT_FALSE(active(before, "HealthLabel")) << "hidden until the code is known";
  EXPECT_FALSE(active(before, "NotePicture"));
  EXPECT_FALSE(active(before, "CodePlates"));

  const Json& shown = at(kNoteShown);
  EXPECT_TRUE(active(shown, "NotePicture"));
  EXPECT_TRUE(active(shown, "HealthLabel"));
  EXPECT_TRUE(active(shown, "CodePlates"));
  const Json* note = findComponent(*findObject(shown, "NoteStand"), "ZPOpen2");
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE((*note)["fields"]["dclosed"].get<bool>());

  const Json& putAway = at(kNotePutAway);
  EXPECT_FALSE(active(putAway, "NotePicture"));
  EXPECT_TRUE(active(putAway, "HealthLabel")) << "the code stays known";
  EXPECT_TRUE(active(putAway, "CodePlates"));

  // This dump is taken at 0.2 s, the same game time at which the first run still had the label
  // hidden.
  EXPECT_TRUE(active(laterStart, "HealthLabel")) << "shown from the start of a later run";
  EXPECT_TRUE(later.texts("pref").empty());
}

TEST_F(PuzzleDemo, ThePlatesOpenTheirLocksAndTheGateOpensAfterTheLast) {
  const double plate4 = timeOf("Player entered Plate4Volume");
  const double plate7 = timeOf("Player entered Plate7Volume");
  ASSERT_GT(plate4, 0);
  // This also catches a missing Plate7Volume line, since -1 is not greater than plate4.
  ASSERT_GT(plate7, plate4);
  const std::vector<double> atGate = signalTimes("CodeGate", "OnSignal");
  ASSERT_EQ(atGate.size(), 2u) << "one from each lock";
  EXPECT_GE(atGate[0], plate4);
  EXPECT_LT(atGate[0], plate7);
  EXPECT_GE(atGate[1], plate7);
  const std::vector<double> opened = signalTimes("Gate", "opendoor");
  ASSERT_EQ(opened.size(), 1u) << "the first lock's signal finds the second still locked";
  // The gate has to open strictly after the second lock's signal and soon after the step on the
  // plate: with plate 7 entered at 4.00 s, the opening must come before 4.10 s.
  EXPECT_GT(opened[0], atGate[1]);
  EXPECT_LT(opened[0] - plate7, 0.1);

  const Json* gate = findObject(at(kEnd), "Gate");
  ASSERT_NE(gate, nullptr);
  // Index 1 of a position is the height, so the gate ends raised to 4.5; the cage test reads its
  // resting height the same way.
  EXPECT_NEAR((*gate)["position"][1].get<float>(), 4.5f, 0.01f);
  EXPECT_FALSE((*findComponent(*gate, "DoorOpen"))["fields"]["dclosed"].get<bool>());
}

TEST_F(PuzzleDemo, TheCageDropsBehindThePlayerAndTheTeleportCrossesTheChasm) {
  const double trap = timeOf("Player entered TrapVolume");
  const double pad = timeOf("Player entered TeleportPad");
  ASSERT_GT(trap, 0);
  ASSERT_GT(pad, trap);
  EXPECT_NEAR((*findObject(at(kEnd), "Cage"))["position"][1].get<float>(), 1.2f, 0.01f);

  // Just past the arrival point, on the far floor, looking the same way.
  const Json* player = findObject(at(kTooFar), "Player");
  ASSERT_NE(player, nullptr);
  EXPECT_GT((*player)["position"][2].get<float>(), 31.0f);
  EXPECT_LT((*player)["position"][2].get<float>(), 33.0f);
  EXPECT_NEAR((*player)["position"][1].get<float>(), 0.95f, 0.1f) << "never fell into the chasm";
  EXPECT_GT((*findObject(at(kEnd), "Player"))["position"][2].get<float>(), 50.0f) << "walked on to the exit";
}

TEST_F(PuzzleDemo, TheRelicsReleaseTheWavesAndTheLastOpensTheExit) {
  // The first tap comes from too far away; the relic is still there after it.
  EXPECT_GT(timeOf("Artefact1 pressed"), 5.2);
  // The dump at 5.6 s lies between the tap that is too far away, at about 5.2 s, and the one that
  // takes the relic at about 5.9 s.
  EXPECT_NE(findObject(at(kTooFar), "Artefact1"), nullptr);
  EXPECT_GT(timeOf("wave released 1"), kTooFar) << "the first tap took nothing";

  // Each reaction follows the tap that took the relic it counts (see the input script).
  const double wave1 = timeOf("wave released 1"), wave2 = timeOf("second wave released 1"),
               wave3 = timeOf("third wave released 1"), exit = timeOf("the exit opens 1");
  // The expected times are at least 1.1 s apart, so a reaction that came one relic early or late
  // falls outside its 0.1 s window.
  EXPECT_NEAR(wave1, 5.9, 0.1) << "the first relic";
  EXPECT_NEAR(wave2, 8.1, 0.1) << "the third relic";
  EXPECT_NEAR(wave3, 9.2, 0.1) << "the fourth relic, taken through its lock container";
  EXPECT_NEAR(exit, 10.3, 0.1) << "the fifth relic";

  const Json& end = at(kEnd);
  for (const char* relic : {"Artefact1", "Artefact2", "Artefact3", "Artefact5"})
    EXPECT_EQ(findObject(end, relic), nullptr) << relic << " taken";
  // The relics in the loop above must be gone from the dump; this one is expected to be switched
  // off, with its note shown.
  EXPECT_FALSE(active(end, "Artefact4")) << "put away";
  EXPECT_TRUE(active(end, "Artefact4Note"));
  EXPECT_TRUE(active(end, "FoundRelic"));
  EXPECT_TRUE(active(end, "Exit"));
}

TEST_F(PuzzleDemo, ThePowerSwitchSwapsTheLightsAndSendsTheLurkerAway) {
  const double clicked = timeOf("PowerSwitch clicked");
  ASSERT_GT(clicked, 0);
  EXPECT_NEAR(timeOf("emergency lights on 1"), clicked, 0.05);
  const Json& end = at(kEnd);
  EXPECT_TRUE(active(end, "EmergencyLights"));
  EXPECT_FALSE(active(end, "DarkLamps"));
  EXPECT_FALSE(active(end, "Lurker"));
}

}  // namespace
