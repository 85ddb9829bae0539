// Hits on the monster and what follows: health and the moment of death, the flinch, the
// turn toward the player, the search that a clever monster starts, the hit effect, blows
// from a defender, the retreat and the wounded stand, hunting an ally, and jumps.

#include "ai/ai_senses.h"
#include "ai_world.h"
#include "platform/render/particles.h"

namespace ai_test {
namespace {

// Strikes a monster directly, by message or through another creature, and follows the consequences
// over the next frames: health, flinch, turn, search, retreat, effects and hunting. The fixture
// adds a bare "Spark" template as a hit effect, a way to take the player out of view, and an ally
// that records the messages it gets. Timings come from waiting on a state with a time limit rather
// than from fixed frame counts, wherever a clip or a turn has to end first.
struct Hits : AiWorld {
  Hits() { templates.push_back({{"name", "Spark"}}); }
  // Moves the player to layer 0, so that the monster no longer notices it, while the object stays
  // in the scene and can still be turned toward. It needs the live object, so call it after
  // load().
  void hidePlayer() { object("Player").setLayer(0); }
  // An ally stand-in on the ally layer, solid and moving, so that view spheres find it.
  void ally(Vec3 at, float health = 100) {
    // The capsule is 2 m high and centred on its object, so the object is raised by 1 m for the
    // ally to stand on the point given.
    objects.push_back({{"name", "Ally"},
                       {"layer", kAllyLayer},
                       {"position", {at.x, at.y + 1, at.z}},
                       {"components", Json::array({{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}},
                                                   {{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                                   {{"type", Ally::kTypeName}, {"health", health}}})}});
  }
};

TEST_F(Hits, HealthDecidesWhenTheMonsterDies) {
  struct Case {
    std::vector<float> hits;
    float health;       // after the last hit
    bool deadInTheHit;  // inside the hit that brought it there
    bool deadNextFrame;
  };
  const Case cases[] = {
      {{40, 40, 40}, -20, false, true},  // below 0: the next frame's step kills it
      {{50, 50}, 0, true, true},         // exactly 0: the hit itself kills it
      {{30}, 70, false, false},
  };
  for (const Case& c : cases) {
    objects = Json::array();
    floor();
    player({0, 0, -8});
    // Keeps the component after the death, without which the reference e could not be read in the
    // frame that follows.
    monster("Monster", {0, 0, 0}, {{"generalParameters", {{"disappearOnDeath", true}}}});
    load();
    frames();
    AdvancedAiEnemy& e = enemy();
    for (float h : c.hits) e.GotHit(h);
    EXPECT_FLOAT_EQ(e.generalParameters.botHealth, c.health) << c.hits.size() << " hits";
    EXPECT_EQ(e.dead(), c.deadInTheHit) << c.hits.size() << " hits";
    frames();
    EXPECT_EQ(e.dead(), c.deadNextFrame) << c.hits.size() << " hits";
    if (c.deadNextFrame) {
      // The step that kills also lifts an overshoot such as -20 back to 0.
      EXPECT_FLOAT_EQ(e.generalParameters.botHealth, 0);
    }
  }
}

TEST_F(Hits, AHitOnADeadMonsterDoesNothingAndDamageIsAHitToo) {
  player({0, 0, -8});
  monster("Monster", {0, 0, 0}, {{"generalParameters", {{"disappearOnDeath", true}, {"MessageTargetOnDeath", "MonsterDied"}}}});
  load();
  frames();
  // 60 through "Damage" leaves 40, and 40 through "GotHit" then reaches exactly 0 and kills inside
  // the call. The third hit must leave the health at 0 instead of -40 and send no second death
  // message.
  object("Monster").sendMessage("Damage", 60.0f);
  EXPECT_FLOAT_EQ(enemy().generalParameters.botHealth, 40);
  object("Monster").sendMessage("GotHit", 40.0f);
  ASSERT_TRUE(enemy().dead());
  object("Monster").sendMessage("GotHit", 40.0f);
  frames();
  EXPECT_FLOAT_EQ(enemy().generalParameters.botHealth, 0);
  EXPECT_EQ(target().deaths, 1) << "it died once";
}

TEST_F(Hits, AFlinchTurnsTheMonsterTowardThePlayerAndASmartOneSearchesWhereThePlayerWas) {
  for (const char* mode : {"Smart", "Stupid"}) {
    objects = Json::array();
    // The record of sounds outlasts a load, so without this the second round would count the first
    // round's sounds too.
    oneShots.clear();
    floor();
    player({0, 0, -6});
    monster("Monster", {0, 0, 0},
            {{"intelligenceMode", mode},
             {"animations", {{"gotHitAnim", {"Flinch"}}, {"idleAnim", {"Idle"}}}},
             {"sounds", {{"gotHitSfx", "Scream"}, {"alertSfx", "Alert"}}}});
    // Stands 10 m away and looks toward the monster; it is there to receive the warning.
    monster("Other", {10, 0, 0}, {}, -90);
    load();
    // Hidden before the first frame, so neither monster starts a chase and what follows stems from
    // the hit alone.
    hidePlayer();
    frames(2);
    enemy().GotHit(10);
    EXPECT_TRUE(enemy().hit()) << mode;
    EXPECT_TRUE(enemy().turning()) << "an idle monster turns toward the player";
    EXPECT_TRUE(playing("Flinch"));
    EXPECT_TRUE(agent().isStopped());
    frames();
    EXPECT_EQ(sounded("Scream"), 1);
    EXPECT_EQ(sounded("Alert"), 1) << "a hit warns the others";
    EXPECT_TRUE(enemy("Other").warnedToTheHitMonster());
    movePlayer({4, 0, -6});  // after the hit: the search goes where the player was then
    ASSERT_TRUE(runUntil([&] { return !enemy().turning(); }, 3)) << mode;
    // Two different targets are in play: the turn follows the player's present place, x = 4,
    // whereas the search further down goes to x = 0, remembered from the moment of the hit.
    EXPECT_LT(game::ai::facingAngle(object("Monster"), {4, 1, -6}), 20.0f) << "it turns toward where the player is";
    // The search starts when the flinch is over, so its flag and destination mean something only
    // after this wait.
    ASSERT_TRUE(runUntil([&] { return !enemy().hit(); }, 2)) << mode;
    EXPECT_FALSE(playing("Flinch"));
    EXPECT_TRUE(enemy().wanderReady());
    if (std::string(mode) == "Smart") {
      EXPECT_TRUE(enemy().searching());
      EXPECT_LT(flatDistance(agent().destination(), {0, 0, -6}), 0.01f);
    } else {
      EXPECT_FALSE(enemy().searching());
    }
  }
}

TEST_F(Hits, TheHitEffectStandsOnTheGroundBelowTheMonster) {
  player({0, 0, -8});
  // The monster is turned by 30 degrees so that the comparison of rotations below can tell a
  // copied rotation from none.
  monster("Monster", {0, 0, 0}, {{"generalParameters", {{"hitParticleFx", {{"template", "Spark"}}}}}}, 30);
  load();
  frames();
  enemy().GotHit(5);
  SceneObject* spark = enemy().hitEffect().get();
  ASSERT_NE(spark, nullptr);
  EXPECT_NEAR(glm::distance(spark->position(), Vec3(0, 1, 0)), 0.0f, 0.05f) << "half the agent's 2 m up";
  EXPECT_LT(platform::angleBetween(spark->rotation(), object("Monster").rotation()), 0.1f);
  // Keeps a handle of its own, which turns false when the effect is destroyed.
  const ObjectRef handle = spark;
  seconds(0.9);
  EXPECT_TRUE(handle);
  seconds(0.2);
  EXPECT_FALSE(handle) << "a plain effect goes after 1 s";
}

// Fixed: only the newest hit effect used to be watched, so quick hits left the earlier
// effects in the scene for good, and so did a monster that went.
TEST_F(Hits, EveryHitEffectGoesOnceItsParticlesAreDone) {
  // A looping system would never run out by itself. With looping off, emission ends within 0.2 s
  // and the last particle 0.2 s later, so the 1 s wait below is more than enough.
  templates.push_back({{"name", "Splash"},
                       {"components", Json::array({{{"type", "ParticleSystem"}, {"loop", true}, {"duration", 0.2},
                                                    {"startLifetime", 0.2}, {"emissionRate", 40}}})}});
  player({0, 0, -8});
  monster("Monster", {0, 0, 0}, {{"generalParameters", {{"hitParticleFx", {{"template", "Splash"}}}}}});
  load();
  frames();
  std::vector<ObjectRef> splashes;
  for (int i = 0; i < 3; ++i) {
    enemy().GotHit(5);
    splashes.push_back(enemy().hitEffect());
    // A frame between the hits lets the monster update with several effects alive, which is where
    // the older ones could be lost. The three hits cost 15 health, so it survives them.
    frames();
  }
  ASSERT_TRUE(splashes[0] && splashes[1] && splashes[2]);
  EXPECT_FALSE(splashes[0]->getComponent<ParticleSystem>()->loop) << "looping is switched off on the older ones too";
  seconds(1);
  for (auto& s : splashes) EXPECT_FALSE(s);
}

TEST_F(Hits, EffectsStillAroundWhenTheMonsterGoesAreRemovedAMomentLater) {
  templates.push_back({{"name", "Corpse"}});
  player({0, 0, -8});
  monster("Monster", {0, 0, 0},
          {{"generalParameters",
            {{"hitParticleFx", {{"template", "Spark"}}}, {"ragdollifyOnDeath", true}, {"ragdollTemplate", {{"template", "Corpse"}}}}}});
  load();
  frames();
  enemy().GotHit(5);
  const ObjectRef first = enemy().hitEffect();
  // 5 and 95 make exactly 100, so this hit kills at once and adds the effect of the death to the
  // one of the hit.
  enemy().GotHit(95);
  const ObjectRef last = enemy().hitEffect();
  ASSERT_TRUE(first && last);
  EXPECT_NE(first, last) << "death spawns one more";
  frames();
  // With a ragdoll the monster's object goes in this frame, so removing the effects cannot depend
  // on its updates.
  EXPECT_EQ(engine.find("Monster"), nullptr);
  seconds(1.1);
  EXPECT_FALSE(first);
  EXPECT_FALSE(last);
}

TEST_F(Hits, WithoutGroundWithinAMetreNoHitEffectIsSpawned) {
  objects = Json::array();
  // Walkable but not solid: the ray down finds nothing.
  objects.push_back({{"name", "Mat"},
                     {"position", {0, -0.1, 0}},
                     {"components", Json::array({{{"type", "NavWalkable"}, {"size", {20, 0.2, 20}}}})}});
  player({0, 0, -8});
  monster("Monster", {0, 0, 0}, {{"generalParameters", {{"hitParticleFx", {{"template", "Spark"}}}}}});
  load();
  frames();
  // The missing ground cancels the effect and nothing else: the flinch still begins.
  enemy().GotHit(5);
  EXPECT_EQ(enemy().hitEffect().get(), nullptr);
  EXPECT_TRUE(enemy().hit());
}

TEST_F(Hits, ADefendersBlowTurnsTheMonsterTowardTheDefenderWithoutAWarning) {
  player({0, 0, -8});
  monster("Monster", {0, 0, 0},
          {{"animations", {{"gotHitAnim", {"Flinch"}}}}, {"generalParameters", {{"hitParticleFx", {{"template", "Spark"}}}}}});
  // Near enough and turned toward the monster, as in the flinch test, so its silence shows that no
  // warning was sent.
  monster("Other", {8, 0, 0}, {}, -90);
  load();
  hidePlayer();
  frames(2);
  // Kept to show that a defender's blow says nothing about the player: the remembered position
  // must stay the same.
  const Vec3 before = enemy().lastKnownTargetPosition();
  object("Monster").sendMessage("GotHitFromDefender", 15.0f);
  // The blow comes as two messages, first the damage and then the place it came from, which the
  // turn aims at.
  object("Monster").sendMessage("GetPosition", Vec3(6, 0, 0), true);
  EXPECT_FLOAT_EQ(enemy().generalParameters.botHealth, 85);
  EXPECT_TRUE(enemy().turningToDefender());
  EXPECT_EQ(enemy().hitEffect().get(), nullptr);
  EXPECT_FALSE(enemy("Other").warnedToTheHitMonster());
  EXPECT_EQ(enemy().lastKnownTargetPosition(), before);
  ASSERT_TRUE(runUntil([&] { return !enemy().turningToDefender(); }, 3));
  EXPECT_LT(game::ai::facingAngle(object("Monster"), {6, 0, 0}), 20.0f);
}

TEST_F(Hits, AWoundedMonsterRetreatsStandsWoundedAndNoLongerSeesThePlayer) {
  player({3, 0, -3});
  // At 20 health the hit of 10 leaves it alive but weak enough to retreat. "Walk" and "Run" stand
  // for the wounded pose and the flight, so the clip that plays tells which phase it is in.
  monster("Monster", {3, 0, 3},
          {{"intelligenceMode", "Smart"},
           {"generalParameters", {{"canRetreat", true}, {"botHealth", 20}}},
           {"animations", {{"gotHitAnim", {"Flinch"}}, {"idleAnim", {"Idle"}}, {"woundedIdle", "Walk"}, {"retreatAnim", "Run"}}},
           {"sounds", {{"retreatSfx", "Growl"}, {"idleSfx", "Hum"}}}});
  load();
  frames(2);
  enemy().GotHit(10);
  frames();
  EXPECT_FALSE(enemy().retreating()) << "the flinch comes first";
  ASSERT_TRUE(runUntil([&] { return enemy().retreating(); }, 2));
  // The awareness sphere is switched off for the retreat, so the player's coming near is no longer
  // noticed.
  EXPECT_FALSE(object("Monster").getComponent<SphereCollider>()->enabled());
  EXPECT_TRUE(playing("Run"));
  // Switching the sphere off is not the player leaving it: no idle stand (and idle sound)
  // comes between the flinch and the run.
  EXPECT_EQ(object("Monster").getComponent<AudioSource>()->clip()->name(), "Growl");
  EXPECT_TRUE(object("Monster").getComponent<AudioSource>()->isPlaying());
  EXPECT_FALSE(agent().isStopped());
  // The point: one of the seven offsets in the monster's own frame, 10 m off (or 10 m
  // along both axes), or the point drawn before (the world origin).
  const Vec3 point = agent().destination();
  const float off = flatDistance(point, {3, 0, 3});
  // An offset of 10 m along both axes lies 10 times the root of 2, about 14.14 m, away.
  EXPECT_TRUE(std::abs(off - 10) < 0.05f || std::abs(off - 10 * std::sqrt(2.0f)) < 0.05f ||
              flatDistance(point, {0, 0, 0}) < 0.01f)
      << point.x << ", " << point.z;

  ASSERT_TRUE(runUntil([&] { return playing("Walk"); }, 6)) << "wounded at the point";
  // The agent stops a little short of its destination, so 1.6 m still counts as having arrived.
  EXPECT_LE(flatDistance(object("Monster").position(), point), 1.6f);
  // From now on the player is not noticed, and a hit only makes it flinch.
  SceneObject& m = object("Monster");
  const Vec3 standsAt = m.position();
  // Puts the player 4 m straight ahead, where a healthy monster would give chase.
  movePlayer(m.position() + m.forward() * 4.0f);
  frames(20);
  enemy().GotHit(1);
  EXPECT_TRUE(enemy().hit());
  // Both the flinch and the turn have to be over, or a search that starts after them would be
  // missed.
  ASSERT_TRUE(runUntil([&] { return !enemy().hit() && !enemy().turning(); }, 3));
  frames(20);
  EXPECT_FALSE(enemy().searching());
  EXPECT_LT(flatDistance(agent().destination(), point), 0.01f) << "no chase, no search";
  EXPECT_LT(flatDistance(m.position(), standsAt), 0.1f) << "it does not walk off";
}

TEST_F(Hits, AMonsterWithNowhereToRetreatStandsWoundedWhereItIs) {
  objects = Json::array();
  // A pocket of floor far from the world origin: no retreat point 10 m off can be reached.
  objects.push_back({{"name", "Pocket"},
                     {"position", {30, -0.1, 30}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"size", {4, 0.2, 4}}}, {{"type", "NavWalkable"}}})}});
  player({30, 0, 45});
  // 10 health is low enough from the start, so it retreats without being hit. The pocket is 4 m
  // wide, so points 10 m away lie off the floor, as does the world origin.
  monster("Monster", {30, 0, 30},
          {{"generalParameters", {{"canRetreat", true}, {"botHealth", 10}}}, {"animations", {{"woundedIdle", "Walk"}}}});
  load();
  frames(3);
  EXPECT_TRUE(enemy().retreating());
  EXPECT_TRUE(playing("Walk"));
  EXPECT_NEAR(flatDistance(object("Monster").position(), {30, 0, 30}), 0.0f, 0.05f);
}

TEST_F(Hits, AnAllyInViewIsHuntedAndStruckUntilItFalls) {
  player({0, 0, 8});
  ally({0, 0, 4});
  monster("Monster", {0, 0, 0},
          {{"layers", {{"CompanionUniqueLayer", kAllyMask}}},
           {"meleeAttack", {{"meleeAttackDamage", {40}}, {"meleeAttacksInterval", 0.5}}}});
  load();
  frames(2);
  EXPECT_TRUE(enemy().huntingAlly());
  EXPECT_EQ(enemy().companion().get(), &object("Ally"));
  EXPECT_FLOAT_EQ(agent().stoppingDistance, 1.5f);
  Ally& a = *object("Ally").getComponent<Ally>();
  ASSERT_TRUE(runUntil([&] { return !a.heard.empty(); }, 3));
  ASSERT_EQ(a.heard.size(), 2u);
  // The position goes out before the damage, the order a defender needs in order to turn toward
  // its striker when the hit arrives.
  EXPECT_EQ(a.heard[0], "GetEnemyPosition");
  EXPECT_EQ(a.heard[1], "GotHit");
  EXPECT_LT(glm::distance(a.enemyPosition, object("Monster").position()), 0.01f);
  EXPECT_TRUE(target().blows.empty()) << "the player is left alone meanwhile";
  ASSERT_TRUE(runUntil([&] { return a.health <= 0; }, 3));
  frames(2);
  EXPECT_FALSE(enemy().huntingAlly()) << "an ally at 0 health is forgotten";
  EXPECT_EQ(enemy().companion().get(), nullptr);
  EXPECT_FLOAT_EQ(agent().stoppingDistance, 1.5f);
  ASSERT_TRUE(runUntil([&] { return !target().blows.empty(); }, 3)) << "and the player is the foe again";
}

TEST_F(Hits, AnAllyBehindAWallIsNotHunted) {
  player({0, 0, -8});
  ally({0, 0, 6});
  // Stands halfway between the two and is higher than both, so it cuts the line of sight while the
  // ally stays near.
  wall("Wall", {0, 1.5f, 3}, {6, 3, 0.4f});
  monster("Monster", {0, 0, 0}, {{"layers", {{"CompanionUniqueLayer", kAllyMask}}}});
  load();
  frames(10);
  EXPECT_FALSE(enemy().huntingAlly());
}

TEST_F(Hits, AnAllyThatIsDestroyedIsForgotten) {
  player({0, 0, -8});
  ally({0, 0, 4});
  monster("Monster", {0, 0, 0}, {{"layers", {{"CompanionUniqueLayer", kAllyMask}}}});
  load();
  frames(2);
  ASSERT_TRUE(enemy().huntingAlly());
  // The ally vanishes with full health, so the monster has to notice the lost object itself and
  // not a health of 0.
  engine.destroy(&object("Ally"));
  frames(2);
  EXPECT_FALSE(enemy().huntingAlly());
}

TEST_F(Hits, AJumpClipSpansTheCrossingOfAnOffMeshLink) {
  objects = Json::array();
  // Two floors with a gap; the mesh keeps 0.6 m from their edges, so the link joins mesh
  // edges at x = 2 and x = 6.
  objects.push_back({{"name", "Near"},
                     {"position", {-3.9, -0.1, 0}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"size", {13, 0.2, 8}}}, {{"type", "NavWalkable"}}})}});
  objects.push_back({{"name", "Far"},
                     {"position", {10.2, -0.1, 0}},
                     {"components", Json::array({{{"type", "BoxCollider"}, {"size", {9.6, 0.2, 8}}}, {{"type", "NavWalkable"}}})}});
  // The near floor ends at -3.9 + 6.5 = 2.6 and the far one begins at 10.2 - 4.8 = 5.4. Taking 0.6
  // m off both gives 2 and 6, so moving or resizing a floor means changing the link too.
  navigation["links"] = Json::array({{{"start", {2, 0, 0}}, {"end", {6, 0, 0}}, {"bidirectional", false}}});
  player({-8, 0, 30});
  monster("Monster", {-2, 0, 0},
          {{"animations", {{"jumpAnim", "Jump"}}}, {"sounds", {{"jumpSfx", "Roar"}}}, {"navigationRanges", {{"jumpSpeed", 2}}}},
          90);
  load();
  frames();
  // The test sends the agent across itself, as the player stands far off and gives it no reason to
  // go.
  ASSERT_TRUE(agent().setDestination({10, 0, 0}));
  agent().resume();
  ASSERT_TRUE(runUntil([&] { return agent().isOnOffMeshLink(); }, 4));
  // One more frame lets the monster notice that its agent is on the link and set the speed, clip
  // and sound.
  frames();
  const NavLinkData link = agent().currentOffMeshLink();
  EXPECT_NEAR(glm::distance(link.start, link.end), 4.0f, 0.05f);
  EXPECT_FLOAT_EQ(agent().speed, 2.0f);
  // 4 m at 2 m/s take 2 s, and stretching a 1 s clip over them means playing it at half speed.
  // With a longer gap or a slower jump the clip would play slower still.
  EXPECT_NEAR(model().state("Jump")->speed(), 0.5f, 0.01f) << "a 1 s clip over a 2 s crossing";
  EXPECT_TRUE(playing("Jump"));
  EXPECT_EQ(sounded("Roar"), 1);
  ASSERT_TRUE(runUntil([&] { return !agent().isOnOffMeshLink(); }, 4));
  // Counted again after landing, because a sound started anew in each frame on the link would show
  // up here.
  EXPECT_EQ(sounded("Roar"), 1) << "once per link";
}

}  // namespace
}  // namespace ai_test
