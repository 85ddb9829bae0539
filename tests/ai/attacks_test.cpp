// The monster's attacks: which one the remaining distance picks, the blow and the moment
// its damage lands, the shot with its aim and its projectile, the reload, and the muzzle
// effect.

#include "ai_world.h"
#include "platform/render/particles.h"
#include "player/Projectile.h"

namespace ai_test {
namespace {

// Sets a monster on a flat floor with the player at a chosen distance, runs 0.02 s frames, and
// checks the blows, shots, clips and effects that follow. A test fills the scene lists first and
// then calls load(), which builds the scene from them; the lookups by name, such as enemy() and
// target(), work only after that. The start of an attack is read from meleeReady() or
// lastProjectile(), and timings are measured from that frame.
struct Attacks : AiWorld {
  Attacks() {
    templates.push_back({{"name", "Spit"}, {"components", Json::array({{{"type", "SphereCollider"}, {"radius", 0.1}}})}});
    // Emission lasts 0.3 s and a particle 0.2 s, so with looping off nothing is left after about
    // 0.5 s.
    templates.push_back({{"name", "Flash"},
                         {"components", Json::array({{{"type", "ParticleSystem"}, {"duration", 0.3}, {"startLifetime", 0.2},
                                                      {"emissionRate", 50}}})}});
    templates.push_back({{"name", "PlainFlash"}});
  }
  // A shooter: its projectile origin 1 m up, 0.6 m ahead.
  Json& shooter(Json fields, Vec3 at = {0, 0, 0}) {
    Json& m = monster("Monster", at, fields);
    m["children"].push_back({{"name", "_ProjectileOrigin"}, {"position", {0, 1, 0.6}}});
    return m;
  }
  // Counts each new projectile the monster fires while running. By handle: a new shot may
  // take the memory of one that has just hit.
  int shots = 0;
  ObjectRef lastShot;
  void countShots(int n) {
    for (int i = 0; i < n; ++i) {
      frames();
      // Polled once a frame, so two shots in one frame would count as one; the 0.1 s interval used
      // with it leaves about five frames between shots.
      const ObjectRef p = enemy().lastProjectile();
      if (p && !(p == lastShot)) ++shots;
      // An empty handle leaves lastShot as it was, so a gap between shots adds nothing to the
      // count.
      if (p) lastShot = p;
    }
  }
};

TEST_F(Attacks, TheRemainingDistancePicksStrikeShotOrChase) {
  struct Case {
    float distance;
    const char* expect;
  };
  // The distances close in on the switches: striking gives way to shooting between 1.5 and 2 m,
  // shooting to the chase between 4.8 and 7 m.
  const Case cases[] = {{1.2f, "strike"}, {1.5f, "strike"}, {2.0f, "shoot"}, {4.8f, "shoot"}, {7.0f, "chase"}};
  for (const Case& c : cases) {
    // This also drops the floor added by the constructor; without a new one, load() would fail its
    // check for a navigation mesh.
    objects = Json::array();
    floor();
    player({0, 0, c.distance});
    shooter({{"attackMode", "Melee_Ranged"}, {"rangedAttack", {{"projectileTemplate", {{"template", "Spit"}}}}}});
    load();
    frames(3);
    AdvancedAiEnemy& e = enemy();
    // An attack that has begun turns its ready flag off. If both flags are still on after three
    // frames (0.06 s), the monster counts as chasing.
    const std::string got = !e.meleeReady() ? "strike" : !e.rangedReady() ? "shoot" : "chase";
    EXPECT_EQ(got, c.expect) << c.distance << " m";
    EXPECT_EQ(agent().isStopped(), got != "chase") << "it levels its body and stands to attack";
  }
}

TEST_F(Attacks, TheBlowLandsAtItsShareOfTheClipAndTheNextFollowsAfterThePause) {
  player({0, 0, 1.2f});
  monster("Monster", {0, 0, 0},
          {{"animations", {{"meleeAttackAnim", {"Blow"}}}},  // 2 s
           {"meleeAttack", {{"damageTimeNormalized", 0.5}, {"meleeAttackDamage", {12}}, {"meleeAttacksInterval", 1}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return !enemy().meleeReady(); }, 1));
  // Read from the same clock that stamps the blows. The first is due at +1 s (0.5 of 2 s), the
  // second at +3 s, and the 0.05 s tolerance is two and a half frames.
  const double started = now();
  EXPECT_TRUE(playing("Blow"));
  ASSERT_TRUE(runUntil([&] { return target().blows.size() == 2; }, 5));
  ASSERT_EQ(target().blows.size(), 2u);
  EXPECT_NEAR(target().blows[0].time - started, 1.0, 0.05) << "half of the 2 s clip";
  EXPECT_NEAR(target().blows[1].time - target().blows[0].time, 2.0, 0.05) << "1 s pause, then the next blow's 1 s";
  EXPECT_FLOAT_EQ(target().blows[0].amount, 12);
}

TEST_F(Attacks, EachBlowClipDealsItsOwnDamage) {
  player({0, 0, 1.2f});
  monster("Monster", {0, 0, 0},
          {{"animations", {{"meleeAttackAnim", {"Blow", "Swipe"}}}},
           {"meleeAttack", {{"damageTimeNormalized", 0.5}, {"meleeAttackDamage", {10, 25}}, {"meleeAttacksInterval", 1.1}}}});
  // (A pause longer than the clip's rest lets each clip end: a blow drawn while the same
  // clip still plays carries that clip on instead of restarting it.)
  load();
  std::set<float> seen;
  size_t checked = 0;
  // A round is 1 s of wind-up and 1.1 s of pause, so twelve blows take about 25 s, or 1260 frames;
  // the limit of 2000 leaves room.
  for (int i = 0; i < 2000 && checked < 12; ++i) {
    frames();
    while (checked < target().blows.size()) {
      const float amount = target().blows[checked++].amount;
      seen.insert(amount);
      // A blow lands halfway through its 2 s clip, so the clip that dealt it is still playing when
      // the frame ends.
      EXPECT_FLOAT_EQ(amount, playing("Swipe") ? 25.0f : 10.0f);
    }
  }
  EXPECT_EQ(checked, 12u);
  EXPECT_EQ(seen, (std::set<float>{10, 25})) << "both clips were drawn";
}

TEST_F(Attacks, APlayerWhoStepsBackDuringTheWindUpTakesNoDamage) {
  player({0, 0, 1.2f});
  monster("Monster", {0, 0, 0},
          {{"animations", {{"meleeAttackAnim", {"Blow"}}}},
           {"meleeAttack", {{"damageTimeNormalized", 0.5}, {"meleeAttackDamage", {12}}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return !enemy().meleeReady(); }, 1));
  // The damage is due 1 s into the clip. The player leaves at 0.5 s, and the second wait runs to
  // 1.3 s, past that moment.
  seconds(0.5);
  movePlayer({0, 0, 4});
  seconds(0.8);
  EXPECT_TRUE(target().blows.empty());
  EXPECT_TRUE(enemy().meleeReady()) << "the blow was called off";
}

TEST_F(Attacks, BlowsWithoutClipsLandAtOnceWithADamageFromTheList) {
  player({0, 0, 1.2f});
  monster("Monster", {0, 0, 0}, {{"meleeAttack", {{"meleeAttackDamage", {7}}, {"meleeAttacksInterval", 0.5}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return !enemy().meleeReady(); }, 1));
  ASSERT_EQ(target().blows.size(), 1u);
  EXPECT_FLOAT_EQ(target().blows[0].amount, 7);
  // Blows fall at 0, 0.5 and 1 s; the wait ends before a fourth at 1.5 s.
  seconds(1.1);
  EXPECT_EQ(target().blows.size(), 3u) << "one every 0.5 s";
}

TEST_F(Attacks, AShotFliesAlongTheOriginUnlessTheFoeIsMuchHigherOrLower) {
  struct Case {
    float playerHeight;  // of the player's position
    bool turned;
  };
  // The shot leaves 1 m up: a foe above 1.3 m gets a shot turned toward it; one below
  // 0.5 m (the shot above twice its height) as well.
  const Case cases[] = {{1.0f, false}, {1.25f, false}, {3.0f, true}, {0.4f, true}};
  for (const Case& c : cases) {
    objects = Json::array();
    floor();
    // player() adds 1 m to the height it is given, hence the subtraction. The body is kinematic
    // and has no gravity, so it stays up there.
    player({0, c.playerHeight - 1, 3});
    shooter({{"attackMode", "Ranged"}, {"rangedAttack", {{"projectileTemplate", {{"template", "Spit"}}}}}});
    load();
    ASSERT_TRUE(runUntil([&] { return enemy().lastProjectile().get() != nullptr; }, 1)) << c.playerHeight;
    SceneObject* shot = enemy().lastProjectile().get();
    const Vec3 toFoe = glm::normalize(Vec3(0, c.playerHeight, 3) - shot->position());
    const Vec3 along = c.turned ? toFoe : Vec3(0, 0, 1);
    // 0.999 allows about 2.6 degrees. At 1.25 m the line from the origin to the foe rises about 6
    // degrees (0.25 m over 2.4 m), so a shot wrongly turned toward the foe would fail.
    EXPECT_GT(glm::dot(shot->forward(), along), 0.999f) << c.playerHeight;
    auto* body = shot->getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    EXPECT_NEAR(glm::distance(body->velocity(), shot->forward() * 20.0f), 0.0f, 0.01f);
  }
}

TEST_F(Attacks, TheProjectileCarriesTheRangedSettingsAndHurtsThePlayer) {
  player({0, 0, 3});
  shooter({{"attackMode", "Ranged"},
           {"rangedAttack",
            {{"projectileTemplate", {{"template", "Spit"}}}, {"rangedProjectileDamage", 6}, {"damageMethodName", "Hurt"},
             {"projectileDestructionTime", 1.5}, {"projImpactFxDestTime", 4}, {"projectileImpactFx", {{"template", "PlainFlash"}}}}},
           {"sounds", {{"projectileImpactSfx", "Roar"}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return enemy().lastProjectile().get() != nullptr; }, 1));
  auto* p = enemy().lastProjectile()->getComponent<game::Projectile>();
  ASSERT_NE(p, nullptr) << "added to a template that has none";
  EXPECT_EQ(p->playerTarget.get(), &object("Player"));
  EXPECT_FLOAT_EQ(p->damage, 6);
  EXPECT_EQ(p->damageMethodName, "Hurt");
  EXPECT_FLOAT_EQ(p->destructionTime, 1.5f);
  EXPECT_FLOAT_EQ(p->ImpactFxDestructionTime, 4);
  ASSERT_NE(p->projectileImpactSfx, nullptr);
  EXPECT_EQ(p->projectileImpactSfx->name(), "Roar");
  EXPECT_EQ(p->projectileDecal, nullptr);
  ASSERT_TRUE(runUntil([&] { return !target().hurts.empty(); }, 1)) << "it does not strike its own shooter";
  EXPECT_FLOAT_EQ(target().hurts[0], 6);
}

TEST_F(Attacks, TheEleventhShotRequestReloadsAndTheNextShotStartsANewTen) {
  player({0, 0, 4});
  shooter({{"attackMode", "Ranged"},
           {"animations", {{"reloadAnim", "Reload"}}},  // 1.5 s
           {"rangedAttack", {{"projectileTemplate", {{"template", "Spit"}}}, {"rangedAttackInterval", 0.1}}}});
  load();
  for (int i = 0; i < 300 && !playing("Reload"); ++i) countShots(1);
  EXPECT_EQ(shots, 10);
  // The request that starts the reload fires nothing, so the counter stays at ten; the first shot
  // after the clip sets it to one.
  EXPECT_EQ(enemy().shotsSinceReload(), 10);
  const double reloadStarted = now();
  for (int i = 0; i < 300 && shots == 10; ++i) countShots(1);
  EXPECT_EQ(shots, 11);
  EXPECT_NEAR(now() - reloadStarted, 1.5, 0.1) << "the reload clip's length";
  EXPECT_EQ(enemy().shotsSinceReload(), 1);
}

TEST_F(Attacks, AMuzzleEffectStopsLoopingAndGoesOnceItsParticlesAreGone) {
  player({0, 0, 3});
  shooter({{"attackMode", "Ranged"},
           {"rangedAttack", {{"projectileTemplate", {{"template", "Spit"}}}, {"projectileFxTemplate", {{"template", "Flash"}}}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return enemy().muzzleEffect().get() != nullptr; }, 1));
  SceneObject* flash = enemy().muzzleEffect().get();
  frames();
  EXPECT_FALSE(flash->getComponent<ParticleSystem>()->loop);
  // The handle follows this one object, whatever muzzleEffect() returns later, and turns empty
  // when the object is destroyed.
  const ObjectRef handle = flash;
  ASSERT_TRUE(runUntil([&] { return !handle; }, 2)) << "gone once nothing is alive";
}

TEST_F(Attacks, APlainMuzzleEffectGoesWhenTheShotIsCalledOff) {
  player({0, 0, 3});
  shooter({{"attackMode", "Ranged"},
           {"rangedAttack",
            {{"projectileTemplate", {{"template", "Spit"}}}, {"projectileFxTemplate", {{"template", "PlainFlash"}}}}}});
  load();
  ASSERT_TRUE(runUntil([&] { return enemy().muzzleEffect().get() != nullptr; }, 1));
  const ObjectRef flash = enemy().muzzleEffect();
  frames(5);
  EXPECT_TRUE(flash) << "it stays while the monster keeps shooting from the same spot";
  // The monster's targetUniqueLayer mask holds just the player layer, so on layer 0 the player is
  // no longer seen, though it has not moved.
  object("Player").setLayer(0);  // out of sight
  frames(2);
  EXPECT_FALSE(flash);
}

}  // namespace
}  // namespace ai_test
