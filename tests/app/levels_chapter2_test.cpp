// Chapter II's levels played headless by their scripts: each walk finishes its level from the
// level's own start, with its puzzle solved, and ends with the next scene loaded; each death
// script dies in it. Wall times are printed (the goals live in bench/, not here).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "level_scripts.h"

namespace {

using level_scripts::play;
using level_scripts::Played;
using level_scripts::secondsOf;
using Strings = std::vector<std::string>;
using Json = nlohmann::json;

void expectClean(const Played& p) {
  EXPECT_EQ(p.game.run.exitCode, 0) << p.game.run.output;
  EXPECT_TRUE(p.problems.empty()) << p.problems.front();
}

const Json& gameScore(const Json& dump) {
  static const Json none = Json::object();
  const Json* c = dump_queries::findComponent(dump_queries::findObject(dump, "Level"), "GameScore");
  return c ? (*c)["state"] : none;
}

struct Walk {
  const char* level;
  const char* next;
  Strings milestones;  // log lines the walk must pass on the way, in this order
};

TEST(ChapterTwoLevels, EachWalkSolvesItsLevelAndEndsInTheNextScene) {
  const Walk walks[] = {
      // the note read (the plates appear), the valve wheel fetched from the filter gallery,
      // the gate open, the lift key fetched from the control room, the flooded stairs drained,
      // the fuse taken, the lift climbing
      {"Level3", "end",
       {"Player entered PlateWVolume", "the sluice wheel", "Player entered PlateEVolume", "the lift key",
        "the sluice opens", "Player entered FuseReach", "something comes down the stairs", "the lift starts up"}},
      // the dock relay restarted once its wave is down (the swarm gate opens), the hall's switch
      // thrown (the cage opens), the sentry destroyed (the shutter lifts)
      {"robot_level", "3-4_Pain",
       {"goal: cross the machine yard", "goal: restart the dock relay", "the dock relay hums: the swarm gate opens",
        "goal: throw the scrap hall switch", "the yard has power: the sentry's cage opens", "goal: destroy the sentry",
        "the sentry is down: the exit shutter lifts", "goal: leave the yard"}},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.level);
    const std::string script = std::string("walk_") + w.level + ".jsonl";
    Played p = play(w.level, script, secondsOf(script));
    std::cout << script << ": " << p.wallSeconds << " s wall for " << secondsOf(script) << " s of play\n";
    expectClean(p);
    EXPECT_EQ(p.scenes, (Strings{w.level, w.next}));
    double last = -1;
    for (const std::string& m : w.milestones) {
      std::vector<double> at;
      for (const Json& e : p.game.run.events)
        if (e.value("kind", "") == "log" && e.value("text", "").find(m) != std::string::npos)
          at.push_back(e.value("time", 0.0));
      ASSERT_FALSE(at.empty()) << m;
      EXPECT_GT(at.front(), last) << m;
      last = at.front();
    }
  }
}

// Plays Level3 with a script made of `lines` (JSON lines) for `seconds`.
testing_support::GameRun playLines(const std::vector<std::string>& lines, double seconds) {
  namespace fs = std::filesystem;
  static int counter = 0;
  const fs::path file = fs::temp_directory_path() /
                        ("cogmarch-level3-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".jsonl");
  {
    std::ofstream out(file);
    for (const std::string& l : lines) out << l << "\n";
  }
  testing_support::GameRun run =
      testing_support::runGame("--scene Level3 --seconds " + std::to_string(seconds) + " --input \"" + file.string() + "\"");
  fs::remove(file);
  return run;
}

TEST(ChapterTwoLevels, ThePumpStationGateAnswersOnlyToTheNoteAndThePlateOrder) {
  // The walk reads the note, which is the level's code note.
  Played p = play("Level3", "walk_Level3.jsonl", secondsOf("walk_Level3.jsonl"));
  ASSERT_TRUE(p.logged("NoteStand pressed"));
  EXPECT_EQ(p.writes, (Strings{"CodeON=1"}));

  // The same route without the note: the plates are not there, the gate stays shut and the
  // player walks into it; nothing beyond the hall happens.
  std::vector<std::string> blind;
  {
    std::ifstream in(level_scripts::inputDir() / "walk_Level3.jsonl");
    for (std::string line; std::getline(in, line);)
      if (line.find("NoteStand") == std::string::npos) blind.push_back(line);
  }
  testing_support::GameRun shut = playLines(blind, secondsOf("walk_Level3.jsonl"));
  EXPECT_EQ(shut.exitCode, 0);
  EXPECT_FALSE(shut.logged("PlateWVolume"));
  EXPECT_FALSE(shut.logged("FuseReach"));
  EXPECT_EQ(shut.texts("scene"), (Strings{"Level3"}));

  // The note read, but the east plate first: it does not answer until the west one has.
  testing_support::GameRun eastFirst = playLines(
      {R"({"t": 0.5, "action": "tap", "at": "NoteStand"})", R"({"t": 1.5, "action": "tap", "at": "NoteStand"})",
       R"({"t": 2.0, "action": "hold", "key": "w", "duration": 10.7})",
       R"({"t": 13.0, "action": "hold", "key": "d", "duration": 4.2})"},
      19);
  EXPECT_EQ(eastFirst.exitCode, 0);
  EXPECT_FALSE(eastFirst.logged("PlateEVolume"));
  EXPECT_FALSE(eastFirst.logged("PlateWVolume"));
}

// The pump station's walkthrough as far as its moves that start by `seconds`.
std::vector<std::string> walkUpTo(double seconds) {
  std::vector<std::string> lines;
  std::ifstream in(level_scripts::inputDir() / "walk_Level3.jsonl");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (Json::parse(line).value("t", 0.0) > seconds) break;
    lines.push_back(line);
  }
  return lines;
}

TEST(ChapterTwoLevels, ThePumpStationsStalkerCatchesAPlayerWhoWaitsByTheFuse) {
  // The walk up to the fuse, and then no further: the thing from the stairs reaches the
  // player, the caught screen follows and, 4 s later, the level selection.
  testing_support::GameRun caught = playLines(walkUpTo(72), 88);
  EXPECT_EQ(caught.exitCode, 0);
  EXPECT_TRUE(caught.logged("something comes down the stairs"));
  EXPECT_EQ(caught.texts("scene"), (Strings{"Level3", "win", "selectlevel"}));
}

TEST(ChapterTwoLevels, ThePumpStationsCrawlerCatchesAPlayerWhoLingersByTheWheel) {
  // The walk into the sluice keeper's closet, and then no further: taking the wheel lets the
  // thing out of filter 2, it crawls across the gallery to the player and the caught screen
  // follows. The walkthrough itself leaves at once and outruns it.
  testing_support::GameRun caught = playLines(walkUpTo(20), 40);
  EXPECT_EQ(caught.exitCode, 0);
  EXPECT_TRUE(caught.logged("the sluice wheel"));
  EXPECT_TRUE(caught.logged("something crawls out of filter 2"));
  EXPECT_EQ(caught.texts("scene"), (Strings{"Level3", "win", "selectlevel"}));
}

TEST(ChapterTwoLevels, ThePumpStationsWayBackLeadsOutToTheSelection) {
  // Backing out of the watchman's room into the stairwell the player came down.
  testing_support::GameRun back = playLines({R"({"t": 0.5, "action": "hold", "key": "s", "duration": 3})"}, 4);
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(back.texts("scene"), (Strings{"Level3", "selectlevel"}));
}

// The pump station's two fetched pieces: the walkthrough with a wing's detour cut out finds its
// lock shut. The stalker may catch that player; the lift never climbs.
struct PumpStationKeySkipped : ::testing::TestWithParam<level_scripts::SkippedKey> {};

TEST_P(PumpStationKeySkipped, WithoutItsKeyTheLockStaysShut) {
  const level_scripts::SkippedKey& c = GetParam();
  const std::string script = level_scripts::withoutDetour(c);
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  testing_support::GameRun run = playLines(lines, secondsOf("walk_Level3.jsonl"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.logged("Player entered PlateWVolume")) << "the shortcut still steps on the plates";
  EXPECT_FALSE(run.logged(c.keyStep));
  EXPECT_FALSE(run.logged(c.shutStep)) << c.lock << " let the player through";
  const Strings scenes = run.texts("scene");
  EXPECT_EQ(std::find(scenes.begin(), scenes.end(), "end"), scenes.end()) << ::testing::PrintToString(scenes);
}

INSTANTIATE_TEST_SUITE_P(
    PumpStation, PumpStationKeySkipped,
    ::testing::Values(
        // Over the west plate and straight back instead of down into the filter gallery: the
        // stairs past the gate stay under water and the fuse room is never reached.
        level_scripts::SkippedKey{"Level3", 11.2, 37.2,
                                  {R"({"t": 0, "action": "hold", "key": "a", "duration": 4.2})",
                                   R"({"t": 4.8, "action": "hold", "key": "d", "duration": 4.2})"},
                                  9.4, "the sluice wheel", "Player entered FuseReach", "StairFlood"},
        // Over the east plate and straight back instead of up into the control room: the fuse
        // is taken, but the padlocked lift does not climb.
        level_scripts::SkippedKey{"Level3", 39.4, 60.2,
                                  {R"({"t": 0, "action": "hold", "key": "d", "duration": 4.2})",
                                   R"({"t": 4.6, "action": "hold", "key": "a", "duration": 4.2})"},
                                  9.2, "the lift key", "the lift starts up", "LiftPadlock"}),
    [](const ::testing::TestParamInfo<level_scripts::SkippedKey>& info) { return std::string(info.param.lock); });

TEST(ChapterTwoLevels, EachDeathScriptDiesInItsLevel) {
  // The drain of the pump station: the thing in it catches the player, the death camera
  // shows it and the level selection follows.
  Played drain = play("Level3", "die_Level3.jsonl", secondsOf("die_Level3.jsonl"));
  std::cout << "die_Level3.jsonl: " << drain.wallSeconds << " s wall\n";
  expectClean(drain);
  EXPECT_EQ(drain.scenes, (Strings{"Level3", "selectlevel"}));
  EXPECT_TRUE(drain.logged("Player entered DrainEntry"));

  // The robot yard: the buzzers zap the idle robot down; the death is counted and the robot
  // is set down at the start again.
  const double end = secondsOf("die_robot_level.jsonl");
  Played yard = play("robot_level", "die_robot_level.jsonl", end, "", {end - 0.5});
  std::cout << "die_robot_level.jsonl: " << yard.wallSeconds << " s wall\n";
  expectClean(yard);
  EXPECT_EQ(yard.scenes, (Strings{"robot_level"}));
  EXPECT_EQ(gameScore(yard.game.dumps[0]).value("deaths", -1), 1);
}

// The machine yard's two locks, each fed from a wing: the walkthrough with the wing's detour cut
// out (level_scripts::withoutDetour) never gets the lock's signal and never leaves the yard.

struct YardLockSkipped : ::testing::TestWithParam<level_scripts::SkippedKey> {};

TEST_P(YardLockSkipped, WithoutTheWingTheLockStaysShut) {
  namespace fs = std::filesystem;
  const level_scripts::SkippedKey& c = GetParam();
  const fs::path script =
      fs::temp_directory_path() / ("cogmarch-yard-skip-" + std::to_string(::getpid()) + "-" + c.lock + ".jsonl");
  std::ofstream(script) << level_scripts::withoutDetour(c);
  const double seconds = secondsOf("walk_robot_level.jsonl");
  testing_support::GameRun run = testing_support::runGame("--scene robot_level --seconds " + std::to_string(seconds) +
                                                          " --input \"" + script.string() + "\"");
  fs::remove(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.logged(c.keyStep));
  EXPECT_FALSE(run.logged(c.shutStep)) << c.lock << " let the robot through";
  EXPECT_EQ(run.texts("scene"), (Strings{"robot_level"}));
}

INSTANTIATE_TEST_SUITE_P(
    MachineYard, YardLockSkipped,
    ::testing::Values(
        // Straight on from the mech's beat instead of down into the dock: the swarm gate holds.
        level_scripts::SkippedKey{"robot_level", 38.0, 55.6,
                   {R"({"t": 0, "action": "swipe", "from": [170, 170], "to": [170, 280], "duration": 0.1, "stay": 0.3})"},
                   0.5, "the dock relay hums", "the yard has power", "Dock"},
        // Out of the swarm's end straight on to the shutter instead of into the scrap hall: the
        // cage stays shut and the shutter down.
        level_scripts::SkippedKey{"robot_level", 62.9, 70.45,
                   {R"({"t": 0, "action": "swipe", "from": [170, 170], "to": [170, 280], "duration": 0.1, "stay": 0.7})"},
                   0.9, "the yard has power", "the exit shutter lifts", "ScrapHall"}),
    [](const ::testing::TestParamInfo<level_scripts::SkippedKey>& info) { return std::string(info.param.lock); });

}  // namespace
