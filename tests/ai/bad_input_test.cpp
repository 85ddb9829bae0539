// Creatures set up badly go on running: without a target each kind warns once and waits;
// without a waypoint group, clips or a navigation mesh they stand where they are instead
// of walking, and nothing else breaks.

#include "ai/AdvancedAiCompanion.h"
#include "ai/AdvancedAiDefender.h"
#include "ai/AdvancedAiNpcAggressive.h"
#include "ai/AdvancedAiNpcPassive.h"
#include "ai_world.h"

namespace ai_test {
namespace {

// Builds scenes that lack something a creature relies on, runs them for a while, and checks that
// the creatures stay put or carry on without it. The kinds are named by strings, so one loop can
// put several of them through the same scene; their inner state is then read by reflected field
// name through flag() and state(). Tests that need a mesh use load(), and the one without a mesh
// uses loadWithoutMesh().
struct BadInput : AiWorld {
  static constexpr const char* kKinds[] = {"AdvancedAiEnemy", "AdvancedAiNpcAggressive", "AdvancedAiNpcPassive",
                                           "AdvancedAiDefender", "AdvancedAiCompanion"};
  Component& mind(const std::string& name, const std::string& kind) {
    // Finds the component by its registered type name, so the caller needs no C++ type. The name
    // must be registered, because the result of find() is dereferenced unchecked.
    Component* c = object(name).getComponent(*TypeRegistry::instance().find(kind));
    EXPECT_NE(c, nullptr) << kind;
    return *c;
  }
  // A scene with no walkable ground at all.
  void loadWithoutMesh() {
    // Relies on the constructor having added the floor before anything else. The slab has the same
    // collider but no NavWalkable, so it is solid ground that yields no mesh.
    objects.erase(objects.begin());  // the floor
    objects.push_back({{"name", "Slab"},
                       {"position", {0, -0.1, 0}},
                       {"components", Json::array({{{"type", "BoxCollider"}, {"size", {40, 0.2, 40}}}})}});
    // load() cannot be used here, since it asserts that a mesh exists.
    Json doc = {{"settings", {{"navigation", navigation}}}, {"assets", assets}, {"objects", objects}};
    ASSERT_TRUE(engine.scenes().loadFromJson(doc, "no_mesh").ok());
    ASSERT_FALSE(engine.module<NavigationModule>()->hasMesh());
  }
};

TEST_F(BadInput, WithoutATargetEveryKindWarnsOnceAndWaits) {
  for (const char* kind : kKinds) {
    logs.clear();
    objects = Json::array();
    floor();
    // The negative health is a probe: if the frame step ran, the creature would die, so isDead
    // staying false shows that it waits. No player is added, so there is no target to find.
    creature(kind, "Lost", {0, 0, 0}, {{"generalParameters", {{"botHealth", -5}}}});
    load();
    frames(30);
    EXPECT_EQ(warnings(std::string("You forgot to assign a target transform to your AI: Lost")), 1) << kind;
    EXPECT_FALSE(flag(mind("Lost", kind), "isDead")) << kind << ": the frame step, death included, waits";
    EXPECT_LT(glm::length(object("Lost").position()), 0.01f) << kind;
  }
}

TEST_F(BadInput, WithoutItsWaypointGroupAPatrollerStandsWhereItIs) {
  for (const char* kind : {"AdvancedAiEnemy", "AdvancedAiNpcAggressive"}) {
    objects = Json::array();
    floor();
    // The target exists but stands 10 m behind the creature, which faces +z, so the missing
    // waypoint group is what gets tested.
    player({0, 0, -10});
    creature(kind, "Walker", {0, 0, 0},
             {{"patrolMode", "Waypoints"}, {"waypointsGroup", "NoSuchGroup"},
              {"layers", {{"targetUniqueLayer", kPlayerMask}, {"viewObstructionLayer", kWallMask}}}});
    load();
    frames(60);
    Component& walker = mind("Walker", kind);
    EXPECT_TRUE(state(walker, "wptransforms").empty()) << kind;
    EXPECT_TRUE(flag(walker, "waypointSwitch")) << kind << ": no point to walk to";
    EXPECT_LT(glm::length(object("Walker").position()), 0.01f) << kind;
  }
}

TEST_F(BadInput, WithoutClipsEveryKindStillDoesItsWork) {
  // Nothing but the settings: no clip, no sound. Each kind goes through its main paths.
  player({0, 0, 3});
  monster("Monster", {0, 0, 0}, {{"meleeAttack", {{"meleeAttackDamage", {5}}}}});
  creature("AdvancedAiNpcPassive", "Deer", {6, 0, 3}, {{"fleeMode", "Both"}}, -90);  // looks at the player
  creature("AdvancedAiCompanion", "Friend", {-3, 0, 0}, {}, 0, kAllyLayer);
  load();
  frames(2);
  press("f");
  ASSERT_TRUE(runUntil([&] { return !target().blows.empty(); }, 3)) << "the monster strikes";
  EXPECT_GT(flatDistance(object("Deer").position(), {6, 0, 3}), 1.0f) << "the deer runs";
  EXPECT_FALSE(flag(ai<game::AdvancedAiCompanion>("Friend"), "followSwitch")) << "the companion follows";
  // The hits of 40 and 60 add up to 100. After the first the monster must be over its flinch
  // within five frames; after the second the creatures must have lost their NavAgent while their
  // objects remain.
  enemy().GotHit(40);
  ai<game::AdvancedAiNpcPassive>("Deer").GotHit(40);
  ai<game::AdvancedAiCompanion>("Friend").GotHit(40);
  frames(5);
  EXPECT_FALSE(enemy().hit()) << "without a hit clip the flinch is over at once";
  enemy().GotHit(60);
  ai<game::AdvancedAiNpcPassive>("Deer").GotHit(60);
  ai<game::AdvancedAiCompanion>("Friend").GotHit(60);
  frames();
  for (const char* name : {"Monster", "Deer", "Friend"})
    EXPECT_EQ(object(name).getComponent<NavAgent>(), nullptr) << name << " died as scenery";
}

TEST_F(BadInput, WithoutANavigationMeshTheyStandAndNothingBreaks) {
  player({0, 0, 3});
  monster("Monster", {0, 0, -8}, {{"patrolMode", "Dynamic_Wandering"}});
  creature("AdvancedAiNpcPassive", "Deer", {6, 0, 0}, {}, -90);
  creature("AdvancedAiNpcPassive", "Grazer", {-6, 0, 8}, {{"patrolMode", "Dynamic_Wandering"}, {"fleeMode", "On_Hit"}});
  creature("AdvancedAiCompanion", "Friend", {-3, 0, 0}, {}, 0, kAllyLayer);
  Json layers = {{"layers", {{"enemyUniqueLayer", kMonsterMask}, {"viewObstructionLayer", kWallMask}}}};
  creature("AdvancedAiDefender", "Guard", {3, 0, 3}, layers, 0, kAllyLayer);
  loadWithoutMesh();
  const std::vector<std::string> names = {"Monster", "Deer", "Grazer", "Friend", "Guard"};
  std::vector<Vec3> start;
  // Taken before the first frame, so a shift at the very start counts too. flatDistance() ignores
  // height, so settling on the slab does not.
  for (auto& n : names) start.push_back(object(n).position());
  frames(2);
  // This is the order to follow for the companion: its followSwitch goes off below although it
  // cannot take a step.
  press("f");
  frames(60);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_LT(flatDistance(object(names[i]).position(), start[i]), 0.01f) << names[i];
  EXPECT_FALSE(flag(ai<game::AdvancedAiNpcPassive>("Deer"), "fleeSwitch")) << "a flight with no point ends at once";
  EXPECT_TRUE(enemy().wanderReady()) << "a wander with no point: it draws again next time";
  EXPECT_TRUE(flag(ai<game::AdvancedAiNpcPassive>("Grazer"), "wanderingSwitch"));
  EXPECT_FALSE(flag(ai<game::AdvancedAiCompanion>("Friend"), "followSwitch")) << "it obeys, it just cannot walk";
}

}  // namespace
}  // namespace ai_test
