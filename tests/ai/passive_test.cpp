// The passive creature: it flees on sight, after a hit, or both, to a flight point of its
// own frame; its flight ends at the point; it turns toward noise and toward whoever hit
// it; with nowhere to run it stands; a flight the player walks away from is over; a dead
// one runs nowhere.

#include "ai/AdvancedAiNpcPassive.h"
#include "ai/ai_paths.h"
#include "ai_world.h"

namespace ai_test {
namespace {

using game::AdvancedAiNpcPassive;

struct Passive : AiWorld {
  Json& deer(Json fields = Json::object(), Vec3 at = {0, 0, 0}) {
    return creature("AdvancedAiNpcPassive", "Deer", at, fields);
  }
  AdvancedAiNpcPassive& npc() { return ai<AdvancedAiNpcPassive>("Deer"); }
  // Whether `p` is one of the flight points `d` metres out in the creature's frame at the start.
  static bool isFlightPoint(Vec3 p, float d) {
    for (int r = 0; r < 7; ++r)
      if (flatDistance(p, game::ai::flightOffset(r, d)) < 0.01f) return true;
    return false;
  }
};

TEST_F(Passive, OnSightThePlayerAheadSendsItToAFlightPointEvenThroughAWall) {
  wall("Wall", {0, 1.5f, 3}, {6, 3, 0.4f});
  player({0, 0, 6});
  deer({{"animations", {{"idleAnim", {"Idle"}}, {"fleeAnim", {"Run"}}}}});
  load();
  frames(3);
  EXPECT_TRUE(flag(npc(), "fleeSwitch"));
  EXPECT_TRUE(flag(npc(), "canMesure"));
  EXPECT_EQ(modeOf(npc()), "flee");
  EXPECT_FLOAT_EQ(agent("Deer").speed, 5.0f);
  EXPECT_TRUE(isFlightPoint(agent("Deer").destination(), 15)) << "15 m behind, beside or diagonal";
  EXPECT_TRUE(playing("Run", "Deer"));
  frames(20);
  EXPECT_GT(glm::length(agent("Deer").velocity()), 1.0f);
}

TEST_F(Passive, OnHitItFlinchesTurnsTowardThePlayerAndThenRuns) {
  player({0, 0, -4});  // behind it
  deer({{"fleeMode", "On_Hit"}, {"animations", {{"gotHitAnim", {"Flinch"}}}}});
  load();
  frames(30);
  EXPECT_FALSE(flag(npc(), "fleeSwitch"));
  movePlayer({0, 0, 4});
  frames(30);
  EXPECT_FALSE(flag(npc(), "fleeSwitch")) << "the player in front does nothing in this mode";
  movePlayer({0, 0, -4});
  frames();

  npc().GotHit(10);
  EXPECT_EQ(modeOf(npc()), "idle") << "the mode is read after the frame";
  frames();
  EXPECT_EQ(modeOf(npc()), "hit");
  EXPECT_TRUE(playing("Flinch", "Deer"));
  ASSERT_TRUE(runUntil([&] { return !flag(npc(), "isHit"); }, 1));
  frames();
  EXPECT_EQ(modeOf(npc()), "turn");
  EXPECT_FALSE(flag(npc(), "canMesure")) << "no running before it faces the player";
  ASSERT_TRUE(runUntil([&] { return flag(npc(), "canMesure"); }, 2));
  EXPECT_LT(game::ai::facingAngle(object("Deer"), object("Player").position()), 25.0f);
  EXPECT_EQ(modeOf(npc()), "flee");
}

TEST_F(Passive, OnSightAHitOnlyMakesItTurn) {
  player({0, 0, -4});
  deer();
  load();
  frames();
  npc().GotHit(10);
  ASSERT_TRUE(runUntil([&] { return !flag(npc(), "rotateUpdate") && !flag(npc(), "isHit"); }, 2));
  EXPECT_LT(game::ai::facingAngle(object("Deer"), object("Player").position()), 25.0f);
  // Facing the player now, it sees the player ahead and runs from that.
  frames(2);
  EXPECT_TRUE(flag(npc(), "fleeSwitch"));
}

TEST_F(Passive, AWandererHitFromAfarTurnsAndThenWandersOn) {
  player({0, 0, -16});  // far behind it: once it faces the player, the player is not in its view sphere
  deer({{"patrolMode", "Dynamic_Wandering"}, {"navigationParameters", {{"wanderingRadius", 6}}}});
  load();
  frames();
  ASSERT_TRUE(runUntil([&] { return glm::length(agent("Deer").velocity()) > 1.0f; }, 2));
  npc().GotHit(10);
  ASSERT_TRUE(runUntil([&] { return !flag(npc(), "rotateUpdate") && !flag(npc(), "isHit"); }, 3));
  const Vec3 turnedAt = object("Deer").position();
  ASSERT_TRUE(runUntil([&] { return flatDistance(object("Deer").position(), turnedAt) > 0.5f; }, 3))
      << "stopped short of its wander point, it would stand there for good";
  EXPECT_EQ(modeOf(npc()), "wander");
}

TEST_F(Passive, AFlightEndsAtItsPointAndTheCreatureStandsOrWandersAgain) {
  for (const char* patrol : {"In_Place", "Dynamic_Wandering"}) {
    objects = Json::array();
    floor();
    player({0, 0, 4});
    deer({{"patrolMode", patrol},
          {"animations", {{"idleAnim", {"Idle"}}, {"fleeAnim", {"Run"}}, {"wanderingAnim", {"Walk"}}}}});
    load();
    frames(2);
    ASSERT_TRUE(flag(npc(), "canMesure")) << patrol;
    const Vec3 point = agent("Deer").destination();
    // Out of its way: beside the middle of its run, inside its awareness sphere all along.
    movePlayer(point * 0.5f + glm::normalize(glm::cross(Vec3(0, 1, 0), point)) * 8.0f);
    ASSERT_TRUE(runUntil([&] { return !flag(npc(), "canMesure"); }, 8)) << patrol;
    EXPECT_LE(flatDistance(object("Deer").position(), point), 0.5f + 0.05f) << patrol;
    EXPECT_FALSE(flag(npc(), "fleeSwitch"));
    frames(3);
    if (std::string(patrol) == "In_Place") {
      EXPECT_TRUE(playing("Idle", "Deer")) << "it stands, and looks it";
      EXPECT_EQ(modeOf(npc()), "idle");
    } else {
      EXPECT_TRUE(playing("Walk", "Deer"));
      EXPECT_EQ(modeOf(npc()), "wander");
    }
  }
}

TEST_F(Passive, AnIdleCreatureTurnsTowardANoiseWithoutMoving) {
  player({0, 0, -8}, Json::array({{{"type", "AudioSource"}, {"clip", "Steps"}, {"loop", true}, {"playOnAwake", true}}}));
  deer({{"generalParameters", {{"canHear", true}}}, {"fleeMode", "On_Hit"}});
  load();
  frames(60);
  EXPECT_LT(game::ai::facingAngle(object("Deer"), object("Player").position()), 20.0f);
  EXPECT_NEAR(glm::length(object("Deer").position()), 0.0f, 0.01f);
}

TEST_F(Passive, WithNowhereToRunItStandsWhereItIs) {
  objects = Json::array();
  floor(3);  // an island: every flight point is off the mesh
  player({0, 0, 4});
  deer();
  load();
  frames(10);
  EXPECT_FALSE(flag(npc(), "fleeSwitch"));
  EXPECT_FALSE(flag(npc(), "canMesure"));
  EXPECT_NEAR(glm::length(object("Deer").position()), 0.0f, 0.01f);
  EXPECT_EQ(modeOf(npc()), "idle");
}

TEST_F(Passive, AFlightThePlayerWalksAwayFromIsOverAndTheNextSightingSendsItAgain) {
  player({0, 0, 4});
  deer();
  load();
  frames(3);
  ASSERT_TRUE(flag(npc(), "fleeSwitch"));
  movePlayer({0, 0, -60});  // beyond its 20 m awareness sphere
  frames(3);
  EXPECT_FALSE(flag(npc(), "fleeSwitch")) << "stopped short of its point, it would stay in flight for good";
  EXPECT_TRUE(agent("Deer").isStopped());
  SceneObject& d = object("Deer");
  movePlayer(d.position() + d.forward() * 4.0f);
  frames(3);
  EXPECT_TRUE(flag(npc(), "fleeSwitch"));
  EXPECT_TRUE(flag(npc(), "canMesure"));
}

TEST_F(Passive, ADeadCreatureRunsNowhere) {
  player({0, 0, -4});
  deer({{"generalParameters", {{"disappearOnDeath", true}, {"botHealth", 10}}},
        {"animations", {{"deathAnim", {"Die"}}}}});
  load();
  frames();
  npc().GotHit(10);
  EXPECT_TRUE(flag(npc(), "isDead"));
  movePlayer({0, 0, 4});
  frames(10);
  EXPECT_FALSE(flag(npc(), "fleeSwitch"));
  EXPECT_NEAR(glm::length(object("Deer").position()), 0.0f, 0.01f);
  EXPECT_EQ(modeOf(npc()), "dead");
}

TEST_F(Passive, ASwitchedOffSourceStaysSilentWhenThePlayerLeaves) {
  player({0, 0, -8});
  deer({{"sounds", {{"idleSfx", "Hum"}}}});
  load();
  frames(3);
  object("Deer").getComponent<AudioSource>()->setEnabled(false);  // as when the scene ends
  movePlayer({0, 0, -40});
  frames(3);
  EXPECT_EQ(warnings("is disabled and cannot play"), 0);
}

TEST_F(Passive, HitsBelowZeroKillInTheNextFrameAndTheBodyStaysAsScenery) {
  player({0, 0, -30});
  deer({{"generalParameters", {{"botHealth", 30}}}});
  load();
  frames();
  npc().GotHit(20);
  npc().GotHit(20);
  EXPECT_NE(object("Deer").getComponent<AdvancedAiNpcPassive>(), nullptr) << "-10 left: it dies in the next frame";
  frames();
  EXPECT_EQ(object("Deer").getComponent<AdvancedAiNpcPassive>(), nullptr);
  EXPECT_EQ(object("Deer").getComponent<NavAgent>(), nullptr);
  EXPECT_EQ(object("Deer").getComponent<SphereCollider>(), nullptr);
  EXPECT_EQ(object("Deer").layer(), kMonsterLayer);
}

}  // namespace
}  // namespace ai_test
