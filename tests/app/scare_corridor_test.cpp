// The built game, headless, walking the scare corridor from its input script: a figure
// appears and vanishes, stones fall on their clock, a bed is flung, a shadow jumps between
// the nooks, a pacing figure stops to stare, a cart runs its rail, and the headless thing at
// the far end strikes through the rig's damage handler.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "demo_run.h"

namespace {

using demo_test::DemoRun;
using demo_test::flatDistance;
using demo_test::Snapshot;

// One run of 20 seconds serves all the tests, which only read its log and snapshots.
struct ScareCorridor : ::testing::Test {
  static inline DemoRun run;
  // Snapshot i belongs to kTimes[i], and at finds it through this list, so a test that needs
  // another moment has to add it here first.
  static inline const std::vector<double> kTimes = {1.0, 2.0, 4.0, 6.0, 7.0, 9.0, 11.0, 12.0, 13.0, 19.5};
  static void SetUpTestSuite() { run = demo_test::playDemo("scare_corridor", 20, kTimes); }
  // The times are compared exactly, which works because callers pass the same literals that stand
  // in kTimes. A time not in the list, such as 2.5, throws and fails the test instead of reading a
  // neighbouring snapshot.
  static const Snapshot& at(double t) {
    for (size_t i = 0; i < kTimes.size(); ++i)
      if (kTimes[i] == t) return run.at[i];
    throw std::out_of_range("no snapshot at that time");
  }
  // A trigger that was never entered gives -1. RunsCleanly asks for a time above 0 from each of
  // the three triggers, and the tests that measure from an entry rely on that.
  static double entered(const std::string& trigger) {
    return run.firstLog("Player entered " + trigger).value_or(-1);
  }
};

TEST_F(ScareCorridor, RunsCleanly) {
  EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
  EXPECT_EQ(run.complaints(), std::vector<std::string>{});
  for (const char* trigger : {"AppearTrigger", "VanishTrigger", "StonesTrigger"}) EXPECT_GT(entered(trigger), 0) << trigger;
}

TEST_F(ScareCorridor, AFigureAppearsWithItsLightAndWhisperAndVanishesWithAScream) {
  EXPECT_FALSE(at(1.0).active("Apparition"));
  EXPECT_TRUE(at(1.0).active("CeilingLamp"));
  const double appear = entered("AppearTrigger");
  EXPECT_NEAR(run.firstLog("a pale figure stands at the end of the corridor").value_or(-1), appear, 0.05);
  EXPECT_NEAR(run.firstLog("something whispers").value_or(-1), appear, 0.05);
  EXPECT_TRUE(at(2.0).active("Apparition"));
  EXPECT_TRUE(at(2.0).active("RedLamp"));
  EXPECT_FALSE(at(2.0).active("CeilingLamp"));
  EXPECT_FALSE(at(2.0).has("AppearTrigger")) << "gone once it has acted";

  const double vanish = entered("VanishTrigger");
  EXPECT_GT(vanish, appear);
  EXPECT_NEAR(run.firstLog("a scream, and the figure is gone").value_or(-1), vanish, 0.05);
  EXPECT_FALSE(at(4.0).active("Apparition"));
  EXPECT_FALSE(at(4.0).has("VanishTrigger"));
}

TEST_F(ScareCorridor, TheStonesComeDownOnTheirClockWhileThePlayerStandsInTheTrap) {
  const double entry = entered("StonesTrigger");
  EXPECT_NEAR(run.firstLog("the ceiling rumbles").value_or(-1), entry, 0.05);
  // Each delay counts from the entry into the trap and not from the fall before it; the gaps
  // between falls are 0.7, 1.1, 1.2 and 0.6 s.
  const double delays[] = {1.3, 2.0, 3.1, 4.3, 4.9};
  for (int i = 0; i < 5; ++i) {
    const auto fell = run.logTimes("stones fall (" + std::to_string(i + 1) + ")");
    // The log numbers the falls from 1, and each must be there exactly once before its time is
    // read.
    ASSERT_EQ(fell.size(), 1u) << i;
    EXPECT_NEAR(fell[0] - entry, delays[i], 0.05) << i;
  }
  // If the trigger leaves with the last fall, 4.9 s after the entry, both checks hold only for an
  // entry between about 4.1 and 6.1 s. A script that brings the player later or sooner needs other
  // snapshots here.
  EXPECT_TRUE(at(9.0).has("StonesTrigger")) << "still there until the last stones";
  EXPECT_FALSE(at(11.0).has("StonesTrigger"));
  EXPECT_LT(at(11.0).position("Stones1")[1], 1.0f) << "the stones lie on the floor";
}

TEST_F(ScareCorridor, TheBedIsFlungBackDownTheCorridorAndGoesFiveSecondsLater) {
  const auto before = at(6.0).position("Bed");
  const auto after = at(7.0).position("Bed");
  EXPECT_NEAR(before[2], 15, 0.1f) << "untouched until the player comes";
  EXPECT_LT(after[2], before[2] - 1) << "thrown toward -z";
  EXPECT_EQ(at(7.0).value("Bed", "ForceForKoika", "state"), "inTrigger");
  // The bed lies untouched at 6 s and has been thrown by 7 s, so five seconds after the throw
  // falls between 11 and 12 s, which is why these two snapshots are compared.
  EXPECT_TRUE(at(11.0).has("Bed"));
  EXPECT_FALSE(at(12.0).has("Bed"));
}

TEST_F(ScareCorridor, TheShadowJumpsBetweenTheNooks) {
  // The nooks' places are read once, from the first snapshot, and serve as fixed marks for all the
  // others.
  std::vector<std::vector<float>> nooks;
  for (int i = 1; i <= 4; ++i) nooks.push_back(at(1.0).position("Nook" + std::to_string(i)));
  std::set<int> seen;
  for (const Snapshot& s : run.at) {
    const auto p = s.position("Slender");
    int nook = -1;
    // The shadow has to be within a thousandth of a unit of some nook in every snapshot, so one
    // caught on its way between two would leave nook at -1 and fail.
    for (int i = 0; i < 4; ++i)
      if (flatDistance(p, nooks[static_cast<size_t>(i)]) < 1e-3f) nook = i;
    EXPECT_GE(nook, 0) << "at " << s.time();
    seen.insert(nook);
  }
  // Three different nooks out of the four are enough, and no order is asked for.
  EXPECT_GE(seen.size(), 3u);
}

TEST_F(ScareCorridor, ThePacingFigureStopsToStareWhileThePlayerIsClose) {
  // Far away it walks; close, it stands and faces the player.
  EXPECT_GT(flatDistance(at(1.0).position("Watcher"), at(2.0).position("Watcher")), 1.0f);
  for (double t : {9.0, 11.0}) {
    const Snapshot& s = at(t);
    const auto w = s.position("Watcher");
    const auto p = s.position("Player");
    // The distance is cut to whole units before the comparison, so 5.9 still counts as close and
    // 6.0 does not.
    ASSERT_LE(std::trunc(std::hypot(std::hypot(w[0] - p[0], w[1] - p[1]), w[2] - p[2])), 5) << t;
    // The snapshot at 9 s is the reference, so the pass at 11 s is the one that shows two seconds
    // of standing still.
    EXPECT_LT(flatDistance(w, at(9.0).position("Watcher")), 1e-3f) << "standing still at " << t;
    // The x difference goes first, so a yaw of 0 looks along +z and a player straight along +x
    // gives 90 degrees.
    const float toPlayer = std::atan2(p[0] - w[0], p[2] - w[2]) * 180 / 3.14159265f;
    // The remainder folds the difference into -180 to 180, so a yaw of 359 against a bearing of 1
    // counts as 2 degrees apart and not 358.
    EXPECT_NEAR(std::remainder(s.yaw("Watcher") - toPlayer, 360.0f), 0, 3) << t;
  }
}

TEST_F(ScareCorridor, TheCartRunsItsRailAndTheRailIsDrawn) {
  EXPECT_GT(flatDistance(at(1.0).position("Cart"), at(4.0).position("Cart")), 3.0f);
  const auto line = at(1.0).value("CartRail", "LineRenderer", "positions");
  // Four corners need five points, because the first is repeated at the end to close the loop.
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(line[0], line[4]) << "a closed loop";
  EXPECT_NEAR(line[2][0].get<float>(), 11, 1e-4);
  EXPECT_NEAR(line[2][2].get<float>(), 9, 1e-4);
}

TEST_F(ScareCorridor, TheHeadlessThingComesOnAndStrikesThroughTheDamageHandler) {
  EXPECT_EQ(at(11.0).value("Headless", "AIMuvi", "chasing"), false) << "still far: idle";
  EXPECT_EQ(at(13.0).value("Headless", "AIMuvi", "chasing"), true);
  EXPECT_LT(at(13.0).position("Headless")[2], 33.5f) << "comes toward the player";
  const Snapshot& end = at(19.5);
  const int strikes = end.value("Headless", "AIMuvi", "strikes").get<int>();
  const float health = end.value("Player", "PlayerDamageHandler", "health").get<float>();
  EXPECT_GE(strikes, 2);
  // The loss is worked out from the strike count in the same snapshot, so the test does not depend
  // on how many blows land: four strikes would leave 98.
  EXPECT_FLOAT_EQ(health, 100 - 0.5f * static_cast<float>(strikes)) << "half a point a strike";
  EXPECT_FLOAT_EQ(end.value("Player", "PlayerHealth", "health").get<float>(), 100) << "the monsters' channel is untouched";
  EXPECT_FLOAT_EQ(at(11.0).value("Player", "PlayerDamageHandler", "health").get<float>(), 100);
}

}  // namespace
