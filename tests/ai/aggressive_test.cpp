// The aggressive creature: neutral until provoked (it idles and patrols with the player in
// plain view, and only turns its head toward noise), hostile for good after a hit or a
// warning; who warns whom; its reach, its route after a sighting, its start-up warnings and
// its death without messages or change of layer.

#include "ai/AdvancedAiNpcAggressive.h"
#include "ai_world.h"

namespace ai_test {
namespace {

using game::AdvancedAiNpcAggressive;

// Each test describes its scene as JSON through the fixture's helpers, loads it, steps frames and
// then reads the creature's mode, flags and agent. The aggressive() helper supplies the player and
// wall masks, and a test's own fields are merged over them, which the start-up warnings test uses
// to set the masks to zero. Scene changes made before load() go into the JSON; later ones act on
// the live objects. Ordinary monsters appear beside the creature where the two kinds should
// differ.
struct Aggressive : AiWorld {
  Json& aggressive(const std::string& name, Vec3 at, Json fields = Json::object(), float yaw = 0) {
    Json layers = {{"layers", {{"targetUniqueLayer", kPlayerMask}, {"viewObstructionLayer", kWallMask}}}};
    return creature("AdvancedAiNpcAggressive", name, at, merged(layers, fields), yaw);
  }
  AdvancedAiNpcAggressive& npc(const std::string& name = "Npc") { return ai<AdvancedAiNpcAggressive>(name); }
};

// The player stands 4 m ahead in plain view, so staying idle for 60 frames shows neutrality and
// not a failure to see.
TEST_F(Aggressive, ItIdlesWithThePlayerInViewAndChasesOnceItsFlinchIsOver) {
  player({0, 0, 4});
  aggressive("Npc", {0, 0, 0},
             {{"animations", {{"idleAnim", {"Idle"}}, {"gotHitAnim", {"Flinch"}}, {"chasingAnim", {"Run"}}}}});
  load();
  frames(60);
  EXPECT_TRUE(npc().neutral());
  EXPECT_FALSE(npc().canCheck()) << "it does not look for the player";
  EXPECT_EQ(modeOf(npc()), "idle");
  EXPECT_NEAR(glm::length(object("Npc").position()), 0.0f, 0.01f);

  npc().GotHit(10);
  frames(5);
  EXPECT_TRUE(npc().neutral()) << "still neutral while it flinches";
  EXPECT_TRUE(playing("Flinch", "Npc"));
  // The hit does not turn it hostile at once: the change has to come after the flinch, so the test
  // waits for it instead of counting frames.
  ASSERT_TRUE(runUntil([&] { return !npc().neutral(); }, 2));
  frames(3);
  EXPECT_TRUE(npc().canCheck());
  EXPECT_EQ(modeOf(npc()), "chase");
  EXPECT_FLOAT_EQ(agent("Npc").speed, 5.0f);
  EXPECT_LT(flatDistance(agent("Npc").destination(), {0, 0, 4}), 0.01f);
}

// The distances separate the warnings: Sleeper is 14 m from Hunter but about 8.1 m from Npc, so
// Npc's warning can reach it where Hunter's does not.
TEST_F(Aggressive, MonstersDoNotWarnItButOnceHostileItWarnsMonstersAndItsKind) {
  player({0, 0, 4});
  monster("Hunter", {0, 0, 0});                  // sees the player
  monster("Sleeper", {0, 0, 14});                // out of sight, out of the hunter's alert distance
  aggressive("Npc", {1.5f, 0, 6}, {}, 180);      // faces the player
  aggressive("Other", {5, 0, 8});                // looks away, 4 m from Npc
  load();
  frames(30);
  EXPECT_TRUE(enemy("Hunter").canCheck());
  EXPECT_TRUE(npc().neutral());
  EXPECT_TRUE(npc("Other").neutral()) << "a hostile monster's warning goes to its own kind only";
  // This check gives the later one its meaning: Sleeper must be unwarned before Npc turns hostile.
  EXPECT_FALSE(enemy("Sleeper").searching());

  npc().AlertOnSight();  // as if a creature of its kind had warned it
  EXPECT_FALSE(npc().neutral());
  frames(10);
  EXPECT_TRUE(npc().canCheck()) << "it sees the player now";
  EXPECT_FALSE(npc("Other").neutral()) << "warned by a creature of its kind, it turns hostile";
  EXPECT_TRUE(enemy("Sleeper").searching()) << "and so is the monster within its alert distance";
  EXPECT_FALSE(enemy("Sleeper").warnedToTheHitMonster()) << "a warning on sight, not on a hit";
}

TEST_F(Aggressive, WhileNeutralANoiseOnlyTurnsItsHead) {
  // The player starts directly behind, at an angle of 180 degrees, with a looping sound as the
  // noise to hear.
  player({0, 0, -8}, Json::array({{{"type", "AudioSource"}, {"clip", "Steps"}, {"loop", true}, {"playOnAwake", true}}}));
  aggressive("Npc", {0, 0, 0}, {{"generalParameters", {{"canHear", true}}}});
  load();
  frames();
  // The angle is taken before the turn, so the test shows a change from over 170 degrees to under
  // 20.
  const float before = game::ai::facingAngle(object("Npc"), object("Player").position());
  frames(60);
  EXPECT_GT(before, 170.0f);
  EXPECT_LT(game::ai::facingAngle(object("Npc"), object("Player").position()), 20.0f);
  EXPECT_NEAR(glm::length(object("Npc").position()), 0.0f, 0.01f) << "it does not move";
  EXPECT_FALSE(npc().searching());
  EXPECT_TRUE(npc().neutral());
}

TEST_F(Aggressive, ItsBlowsReachThreeArrivalDistancesTheMonstersTwo) {
  // Reach is measured to the player's centre, 1 m above the floor: 2.7 m along the floor is
  // 2.88 m, 3.2 m is 3.35 m, 1.6 m is 1.89 m and 2.1 m is 2.33 m.
  struct Case {
    const char* kind;
    float distance;
    bool starts;
  };
  // With an arrival distance of 1 the limits are 3 m and 2 m: 2.88 is within 3 and 3.35 is not,
  // 1.89 is within 2 and 2.33 is not.
  const Case cases[] = {{"AdvancedAiNpcAggressive", 2.7f, true},
                        {"AdvancedAiNpcAggressive", 3.2f, false},
                        {"AdvancedAiEnemy", 1.6f, true},
                        {"AdvancedAiEnemy", 2.1f, false}};
  for (const Case& c : cases) {
    // The scene is built anew for each case, so the previous creature and player do not remain in
    // it.
    objects = Json::array();
    floor();
    player({0, 0, -c.distance});  // behind it: it never strikes of its own accord
    Json fields = {{"layers", {{"targetUniqueLayer", kPlayerMask}}}};
    // The two kinds keep arrivalDistance in differently named groups.
    fields[std::string(c.kind) == "AdvancedAiEnemy" ? "navigationRanges" : "navigationMovement"] = {
        {"arrivalDistance", 1}};
    creature(c.kind, "Npc", {0, 0, 0}, fields);
    load();
    frames(2);
    auto* mind = object("Npc").getComponent(*TypeRegistry::instance().find(c.kind));
    ASSERT_NE(mind, nullptr);
    // The cast has to match the kind that was created, since the component was looked up by its
    // type name.
    if (std::string(c.kind) == "AdvancedAiEnemy") static_cast<AdvancedAiEnemy*>(mind)->GoMelee();
    else static_cast<AdvancedAiNpcAggressive*>(mind)->GoMelee();
    // The switch reads false once a blow has started, hence the negation.
    EXPECT_EQ(!flag(*mind, "meleeAttacksSwitch"), c.starts) << c.kind << " at " << c.distance << " m";
  }
}

TEST_F(Aggressive, AfterASightingItWalksOnToThePointItWasHeadingFor) {
  player({0, 0, -15});
  objects.push_back({{"name", "WP_Group1"},
                     {"children", Json::array({{{"name", "WP0"}, {"position", {0, 0, -4}}},
                                               {{"name", "WP1"}, {"position", {6, 0, -4}}},
                                               {{"name", "WP2"}, {"position", {6, 0, 4}}}})}});
  aggressive("Npc", {0, 0, 0}, {{"patrolMode", "Waypoints"}, {"navigationMovement", {{"wanderingIdleInterval", 0.2}}}});
  load();
  // Off its own layer the player is outside the target mask, so the creature patrols undisturbed
  // until the test wants a sighting.
  object("Player").setLayer(0);
  frames();
  // A neutral creature does not look for the player, so it has to be made hostile for the sighting
  // below to count.
  npc().AlertOnSight();  // hostile from the start
  ASSERT_FALSE(npc().neutral());
  ASSERT_TRUE(runUntil([&] { return npc().currentWaypoint() == 2; }, 15));
  SceneObject& m = object("Npc");
  // The player is placed 4 m in front before its layer is restored, so the sighting happens in
  // plain view.
  movePlayer(m.position() + m.forward() * 4.0f);
  object("Player").setLayer(kPlayerLayer);
  frames(3);
  EXPECT_TRUE(npc().canCheck());
  EXPECT_EQ(npc().currentWaypoint(), 2) << "the monster would start again from WP0";
  // Hiding the player again ends the sighting; the destination must then be WP2 at (6, 0, 4), the
  // point it was heading for.
  object("Player").setLayer(0);
  movePlayer({0, 0, -15});
  frames(3);
  EXPECT_LT(flatDistance(agent("Npc").destination(), {6, 0, 4}), 0.01f);
}

TEST_F(Aggressive, StartUpWarningsInItsOwnWordsObstructionFirst) {
  struct Case {
    uint32_t targetLayer, obstruction;
    std::vector<std::string> expected;
  };
  // The texts are compared in full, so the odd bracket before the name is part of what is
  // expected.
  const std::string obstruction = "You did not assign view's obstruction layer to AI: )Npc";
  const std::string target = "You did not assign the target's unique layer for AI: Npc";
  const Case cases[] = {{kPlayerMask, kWallMask, {}},
                        {0, kWallMask, {target}},
                        {kPlayerMask, 0, {obstruction}},
                        {0, 0, {obstruction, target}}};
  for (const Case& c : cases) {
    // Old log lines would otherwise be counted in the next case.
    logs.clear();
    objects = Json::array();
    floor();
    player({0, 0, 30});
    aggressive("Npc", {0, 0, 0}, {{"layers", {{"targetUniqueLayer", c.targetLayer}, {"viewObstructionLayer", c.obstruction}}}});
    load();
    frames();
    std::vector<std::string> got;
    for (const LogLine& l : logs.lines())
      if (l.level == LogLevel::Warning) got.push_back(l.text);
    // Comparing whole lists checks the order and the number of warnings as well as their text.
    EXPECT_EQ(got, c.expected);
  }
  // This uses the creature left by the last case, which was not given the Waypoints mode.
  npc().AddWay();
  EXPECT_EQ(warnings("You have to be in Waypoints mode first!"), 1);
}

TEST_F(Aggressive, ItDiesWithoutMessagesAndKeepsItsLayer) {
  player({0, 0, -30});
  aggressive("Npc", {0, 0, 0}, {{"generalParameters", {{"disappearOnDeath", true}, {"botHealth", 20}}}});
  monster("Monster", {6, 0, 0},
          {{"generalParameters", {{"disappearOnDeath", true}, {"botHealth", 20}, {"MessageTargetOnDeath", "MonsterDied"}}}});
  load();
  frames();
  // The hit equals the full health of 20, so reaching exactly zero has to count as death.
  npc().GotHit(20);
  enemy().GotHit(20);
  frames();
  EXPECT_TRUE(npc().dead());
  EXPECT_EQ(object("Npc").layer(), kMonsterLayer);
  EXPECT_EQ(object("Monster").layer(), 0) << "the monster goes to the layer \"Default\"";
  // Two creatures have died by now, so a count of one shows that the aggressive one sent nothing.
  EXPECT_EQ(target().deaths, 1) << "the monster's death message only";
  EXPECT_EQ(modeOf(npc()), "dead");
}

}  // namespace
}  // namespace ai_test
