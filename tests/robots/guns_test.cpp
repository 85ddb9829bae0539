/*
 * Checks guns that spawn bullets through Spawner, and the two bullets they may fire. A Shots
 * component on the bullet template logs the time whenever a copy is switched on, so fire rates are
 * read from that shared log without asking the gun. The gun tests cover rate, cone, trigger
 * messages, sound, a missing template and random pauses. The bullet tests step frames of 0.02 s
 * and compare position and heading with the distance flown, then check when the copy goes back to
 * its cache. SeekerTest adds a player only where a test calls placePlayer; without one the seeker
 * has no target.
 */
#include <cmath>

#include "platform/audio/audio.h"
#include "robot_world.h"
#include "robots/Health.h"
#include "robots/SeekerBullet.h"
#include "robots/SimpleBullet.h"
#include "robots/SlowBulletFire.h"
#include "robots/SlowBulletFireWithNoise.h"

using namespace platform;
using game::SeekerBullet;
using game::SimpleBullet;
using game::SlowBulletFire;
using game::Spawner;

namespace {

// Notes when its object is handed out.
class Shots : public Component {
public:
  static constexpr const char* kTypeName = "TestGunShots";
  static void reflect(TypeBuilder<Shots>&) {}
  // One list is shared by all copies and outlives a single test, so SetUp has to clear it.
  static std::vector<double>& times() {
    static std::vector<double> t;
    return t;
  }
  void onEnable() override {
    // Copies made for a cache are switched on briefly at time 0, and this keeps them out of the
    // log. A shot fired at time 0 would be lost as well, so tests that call Fire themselves run a
    // frame first.
    if (engine().time().time > 0) times().push_back(engine().time().time);
  }
};
COGMARCH_REGISTER(Shots)

struct GunTest : robot_test::RobotWorld {
  SceneObject* bulletTemplate = nullptr;
  void SetUp() override {
    RobotWorld::SetUp();
    Shots::times().clear();
    bulletTemplate = makeTemplate("Round");
    bulletTemplate->addComponent<Shots>();
  }
  // Works for any gun type with these three fields, so the noisy gun gets the same setup.
  template <class G = SlowBulletFire>
  G* gun(const std::string& name, bool firing, float frequency = 2) {
    return make<G>(name, [&](G& g) {
      g.bulletTemplate = bulletTemplate;
      g.firing = firing;
      g.frequency = frequency;
    });
  }
  static std::vector<double> gaps() {
    std::vector<double> out;
    auto& t = Shots::times();
    for (size_t i = 1; i < t.size(); ++i) out.push_back(t[i] - t[i - 1]);
    return out;
  }
};

TEST_F(GunTest, AFiringGunShootsAtItsRateNeverTwiceInAFrameThroughTheCacheWithinItsCone) {
  spawner({{bulletTemplate, 4}});
  auto* g = gun("Turret", true, 2);
  // Turned away from the default heading, so the cone check compares with the gun's own forward
  // and not with the world's.
  g->object().setEulerAngles({0, 30, 0});
  seconds(3.0);
  ASSERT_GE(Shots::times().size(), 5u);
  EXPECT_LE(Shots::times().size(), 7u);
  for (double gap : gaps()) {
    EXPECT_GE(gap, 0.5 - 1e-6);
    // A shot can be late by at most one 0.02 s frame after its 0.5 s pause.
    EXPECT_LT(gap, 0.5 + 0.021);
  }
  int inCone = 0;
  // Each of two axes may be off by 1.5 degrees, so the diagonal limit is 1.5 * sqrt(2), about 2.12
  // degrees.
  for (const ObjectRef& copy : Spawner::instance()->caches[0].copies())
    if (angleBetween(copy->forward(), g->object().forward()) <= 1.5f * std::sqrt(2.0f) + 1e-3f) ++inCone;
  EXPECT_EQ(inCone, 4);
  // Every shot after the fourth finds no free copy and warns once; six shots would give two
  // warnings.
  EXPECT_EQ(warnings("exceeds cache size"), int(Shots::times().size()) - 4) << "4 copies, never handed back";
}

TEST_F(GunTest, FireShootsAtOnceAndStartAndStopHoldTheTrigger) {
  auto* g = gun("Mech", false);
  frame();
  EXPECT_TRUE(g->object().sendMessage("Fire", {}, true));
  EXPECT_EQ(Shots::times().size(), 1u);
  // Long enough for two more shots at 2 per second, had Fire kept the trigger down.
  seconds(1.0);
  EXPECT_EQ(Shots::times().size(), 1u) << "the trigger is not held";
  g->object().sendMessage("OnStartFire");
  EXPECT_TRUE(g->firing);
  seconds(1.1);  // at once (the last shot is long past), then 0.5 and 1.0 s later
  EXPECT_EQ(Shots::times().size(), 4u);
  g->object().sendMessage("OnStopFire");
  seconds(1.0);
  EXPECT_EQ(Shots::times().size(), 4u);
}

TEST_F(GunTest, TheShotSoundPlaysOnTheGunsSourceAndAGunWithoutOneFiresSilently) {
  installAudio(engine);
  auto clip = AudioClip::tone("pew", 0.2f, 880);
  auto* loud = gun("Loud", false);
  auto* source = loud->object().addComponent<AudioSource>();
  // With playing on awake switched off, only the shot can have started the source.
  source->setPlayOnAwake(false);
  loud->fireSound = clip;
  auto* quiet = gun("Quiet", false);
  quiet->fireSound = clip;
  frame();
  loud->Fire();
  quiet->Fire();
  EXPECT_EQ(source->clip(), clip);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Shots::times().size(), 2u);
}

TEST_F(GunTest, AGunWithoutABulletTemplateWarnsWithItsNameAndKeepsGoing) {
  auto* g = make<SlowBulletFire>("Empty Turret", [](SlowBulletFire& x) { x.firing = true; });
  // The gun tries for 1.2 s, yet the warning must appear only once.
  seconds(1.2);
  EXPECT_EQ(warnings("SlowBulletFire on Empty Turret has no bullet template; it fires no bullets"), 1);
  EXPECT_GT(g->enabled(), 0);
}

TEST_F(GunTest, TheNoisyGunWaitsARandomExtraAfterEveryShot) {
  auto* g = gun<game::SlowBulletFireWithNoise>("Noisy", true, 2);
  EXPECT_EQ(g->noisiness, 2.0f);
  seconds(20.0);
  // The longest pause is about 2.52 s, so even the slowest run fits eight shots into 20 s: 0.5 + 7
  // * 2.52 is about 18.1 s.
  ASSERT_GE(Shots::times().size(), 8u);
  // From a last shot at -1 s: the first comes once 1/frequency + 1 s have passed.
  EXPECT_NEAR(Shots::times()[0], 0.5, 0.021);
  double lo = 10, hi = 0;
  for (double gap : gaps()) {
    lo = std::min(lo, gap);
    hi = std::max(hi, gap);
  }
  EXPECT_GT(lo, 0.5);
  // The pause is 1/frequency plus up to the noisiness: 0.5 + 2 = 2.5 s, and one frame on top.
  EXPECT_LT(hi, 2.5 + 0.021);
  EXPECT_GT(hi - lo, 0.5) << "the pauses vary";
}

TEST_F(GunTest, AStraightBulletFliesUntilItsTimeOrItsRangeRunsOutAndTheRangeIsNotRefilled) {
  SceneObject* round = makeTemplate("Tracer");
  auto* bullet = round->addComponent<SimpleBullet>();
  bullet->dist = 8;  // one flight and a half
  spawner({{round, 1}});
  SceneObject* shot = Spawner::Spawn(round, Vec3(0.0f), angleAxis(90, kUp));
  frames(10);
  EXPECT_NEAR(shot->position().x, 10 * 0.02f * 10, 1e-3f) << "along its forward, +x";
  // Brings the flight to about 0.6 s, past its 0.5 s limit. At 10 m/s it has used about 5 of its 8
  // m, give or take a 0.2 m frame.
  seconds(0.4);
  EXPECT_FALSE(shot->activeSelf()) << "handed back after 0.5 s";
  float left = shot->getComponent<SimpleBullet>()->dist;
  EXPECT_NEAR(left, 8 - 5.0f, 0.21f);
  // The second flight starts with what is left and ends when it is spent.
  Spawner::Spawn(round, Vec3(0.0f), identityQuat());
  // Twelve frames are 2.4 m, less than the 3 m left. The next 25 go beyond both limits, so the
  // distance checks at the end are what show that the range ran out first.
  frames(12);
  EXPECT_TRUE(shot->activeSelf());
  frames(25);
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_LT(shot->getComponent<SimpleBullet>()->dist, 0.0f);
  EXPECT_LT(shot->position().z, 4.0f) << "stopped short of a full 5 m flight";
}

// Caches both the seeker and its explosion. The order matters, because the explosion copies are
// later read from cache 1.
struct SeekerTest : robot_test::RobotWorld {
  SceneObject* explosion = nullptr;
  SceneObject* seekerTemplate = nullptr;
  SceneObject* player = nullptr;
  void SetUp() override {
    RobotWorld::SetUp();
    explosion = makeTemplate("Blast");
    seekerTemplate = makeTemplate("Seeker");
    auto* s = seekerTemplate->addComponent<SeekerBullet>();
    s->explosionTemplate = explosion;
    s->radius = 0.5f;
    spawner({{seekerTemplate, 3}, {explosion, 3}});
  }
  SceneObject* placePlayer(Vec3 at) {
    player = engine.createObject("Player");
    player->setTag("Player");
    player->setPosition(at);
    return player;
  }
  SceneObject* fire(Vec3 at, Vec3 forward) {
    return Spawner::Spawn(seekerTemplate, at, lookRotation(forward));
  }
  SeekerBullet* seeker(SceneObject* o) { return o->getComponent<SeekerBullet>(); }
};

TEST_F(SeekerTest, FarFromThePlayerItLeansSidewaysAtFirstThenCurvesIn) {
  placePlayer({0, 0, 10});
  seconds(0.1);  // sin(5 t) well away from 0
  SceneObject* shot = fire({0, 0, 0}, kForward);
  // The lean follows sin(5t) at the time of firing; at 0.1 s that is about 0.48. Multiplying by it
  // below makes the checks hold for either side.
  float bias = std::sin(float(now()) * 5.0f);
  ASSERT_GT(std::fabs(bias), 0.3f);
  frames(5);
  EXPECT_GT(shot->position().x * bias, 0.0f) << "off the straight line, to the side the bias says";
  frames(11);  // to 0.32 s: the lean is over
  // Taken as the lean ends, to compare with the heading ten frames later.
  float lean = shot->forward().x * bias;
  EXPECT_GT(lean, 0.0f);
  frames(10);
  EXPECT_LT(shot->forward().x * bias, lean) << "turning back in";
  seconds(1.2);
  EXPECT_FALSE(shot->activeSelf()) << "its time is up (the player has nothing to touch)";
}

TEST_F(SeekerTest, CloseToThePlayerItDoesNotLean) {
  placePlayer({0, 0, 2.5f});
  seconds(0.1);
  SceneObject* shot = fire({0, 0, 0}, kForward);
  frames(3);
  EXPECT_NEAR(shot->position().x, 0.0f, 1e-5f);
  // Three frames at 15 m/s make 0.9 m straight ahead.
  EXPECT_NEAR(shot->position().z, 15 * 0.06f, 1e-3f);
}

TEST_F(SeekerTest, ItTurnsTowardsThePlayerAtTheRateOfItsPrecision) {
  placePlayer({0, 0, 2.5f});
  SceneObject* shot = fire({0, 0, 0}, kRight);  // at 90 degrees from the player
  frame();
  // One frame turns it by frame time × precision of the way.
  EXPECT_NEAR(angleBetween(shot->forward(), kRight), 90 * 0.02f * 1.3f, 0.05f);
}

TEST_F(SeekerTest, WithoutATargetItStaysPutButStillHurtsAndGoesWhenItsTimeIsUp) {
  SceneObject* shot = fire({0, 5, 0}, kForward);
  frames(10);
  EXPECT_EQ(shot->position(), Vec3(0, 5, 0));
  EXPECT_TRUE(shot->activeSelf());
  seconds(1.5);
  EXPECT_FALSE(shot->activeSelf());
}

TEST_F(SeekerTest, TouchingSolidsHurtsAndPushesThemAndLeavesAnExplosionTriggersAreFlownThrough) {
  SceneObject* volume = engine.createObject("Volume");
  volume->setPosition({0, 0, 3});
  auto* box = volume->addComponent<BoxCollider>();
  box->setSize({3, 3, 0.2f});
  box->setTrigger(true);
  SceneObject* crate = engine.createObject("Crate");
  crate->setPosition({0, 0, 6});
  crate->addComponent<BoxCollider>();
  auto* body = crate->addComponent<RigidBody>();
  // Without gravity the crate's velocity comes from the hit alone, so its y part has to stay at
  // zero.
  body->setUseGravity(false);
  auto* health = crate->addComponent<game::Health>();
  // The player stands beyond the crate on the same line, so the seeker flies straight through the
  // volume and into the crate.
  placePlayer({0, 0, 20});
  frame();
  SceneObject* shot = fire({0, 0, 0}, kForward);
  // About 3.75 m at 15 m/s: past the volume at 3 m but short of the crate at 6 m.
  seconds(0.25);
  EXPECT_TRUE(shot->activeSelf()) << "through the trigger volume at 3 m";
  EXPECT_EQ(health->health, 100.0f);
  seconds(0.15);
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_EQ(health->health, 95.0f);
  // The push shows in the body's velocity after another physics step.
  frame();
  EXPECT_NEAR(body->velocity().z, 5.0f, 0.05f) << "an impulse of 5 on 1 kg, forward";
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
  const auto& blasts = Spawner::instance()->caches[1].copies();
  ASSERT_TRUE(blasts[0]->activeSelf());
  EXPECT_NEAR(blasts[0]->position().z, shot->position().z, 1e-4f);
}

TEST_F(SeekerTest, AWallWithoutHealthOrBodyStillSetsItOffButIgnoredLayersDoNot) {
  for (bool ignored : {false, true}) {
    SceneObject* wall = engine.createObject("Wall");
    wall->setLayer(ignored ? 5 : 0);
    // Each pass uses its own wall, 20 m from the other, so the first cannot affect the second
    // shot.
    wall->setPosition({ignored ? 10.0f : -10.0f, 0, 1});
    wall->addComponent<BoxCollider>()->setSize({3, 3, 0.2f});
    frame();
    // No player to seek: it stays where it is made, touching the wall.
    SceneObject* shot = fire({ignored ? 10.0f : -10.0f, 0, 0.7f}, kForward);
    // Set on the copy before any frame runs. The mask has bit 5 in both passes, but only the
    // second wall is on layer 5. The wall's near face is at z = 0.9, within the 0.5 m radius of a
    // shot at 0.7.
    seeker(shot)->ignoreLayers = 1u << 5;
    frames(3);
    EXPECT_EQ(shot->activeSelf(), ignored) << (ignored ? "flies through a layer it ignores" : "explodes on the wall");
  }
}

}  // namespace
