/*
 * Checks the explosion template and its pieces: streaks, trails, sparks, a light decal, a
 * shockwave and a refraction sphere. ExplosionControl sits on the root and refers to its parts;
 * when a copy is handed out it resets them, then switches them off at different times and finally
 * switches off the root, which frees the copy for the cache. Other tests run single pieces on
 * their own and measure when they stop or disappear. The last ones cover the triggers: a test cage
 * that reacts to the player, and receivers of the OnSignal message.
 */
#include <cmath>

#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "robot_world.h"
#include "robots/DestroyObject.h"
#include "robots/ElectricShockwave.h"
#include "robots/EmitParticles.h"
#include "robots/ExplosionControl.h"
#include "robots/ExplosionLine.h"
#include "robots/ExplosionTestCage.h"
#include "robots/ExplosionTrail.h"
#include "robots/ScaleAndDestroyRefractSphere.h"
#include "robots/Sparks01.h"
#include "robots/Sparks02.h"
#include "robots/Sparks03.h"

using namespace platform;
using game::Spawner;

namespace {

struct ExplosionTest : robot_test::RobotWorld {
  // An explosion template: two streaks, two trails, sparks (energy 0.6 s) and a light decal.
  SceneObject* blast = nullptr;
  void SetUp() override {
    RobotWorld::SetUp();
    blast = makeTemplate("Explosion");
    SceneObject* decal = engine.createObject("Light", blast);
    // Any scale other than 1 serves here, so that the reset to 1 on hand-out can be seen.
    decal->setLocalScale(Vec3(3.0f));
    SceneObject* sparks = engine.createObject("Sparks", blast);
    auto* emitter = sparks->addComponent<ParticleEmitter>();
    // Equal minimum and maximum give every spark the same lifetime, so the moment the emitter must
    // stop is fixed at 0.6 s.
    emitter->minEnergy = emitter->maxEnergy = 0.6f;
    std::vector<ObjectRef> trails;
    std::vector<Ref<LineRenderer>> lines;
    for (int i = 0; i < 2; ++i) {
      SceneObject* trail = engine.createObject("Trail" + std::to_string(i), blast);
      trail->addComponent<game::ExplosionTrail>();
      trails.push_back(trail);
      SceneObject* streak = engine.createObject("Streak" + std::to_string(i), blast);
      auto* line = streak->addComponent<LineRenderer>();
      // Positions are relative to the streak, which is why a streak starts at zero wherever its
      // explosion stands.
      line->useWorldSpace = false;
      streak->addComponent<game::ExplosionLine>();
      lines.push_back(line);
    }
    auto* control = blast->addComponent<game::ExplosionControl>();
    control->trails = trails;
    control->lineRenderer = lines;
    control->emitter = emitter;
    control->lightDecal = decal;
  }
  game::ExplosionControl* control(SceneObject* o) { return o->getComponent<game::ExplosionControl>(); }
};

TEST_F(ExplosionTest, EachCopyMakesItsStreaksPointingUpAndOut) {
  spawner({{blast, 2}});
  // Looks at the copies while they are still in the cache, so the streak shapes have to exist
  // before any hand-out.
  for (const ObjectRef& copy : Spawner::instance()->caches[0].copies())
    for (auto& ref : control(copy.get())->lineRenderer) {
      LineRenderer* line = ref.get();
      // Stops the test here if the points are missing, since point 1 is read below.
      ASSERT_EQ(line->positionCount(), 2);
      EXPECT_GE(line->startWidth, 0.25f);
      EXPECT_LE(line->startWidth, 0.5f);
      EXPECT_EQ(line->endWidth, line->startWidth);
      EXPECT_EQ(line->position(0), Vec3(0.0f));
      float length = glm::length(line->position(1));
      EXPECT_GE(length, 8.0f - 1e-4f);
      EXPECT_LE(length, 12.0f + 1e-4f);
      EXPECT_GE(line->position(1).y, 0.0f);
    }
}

TEST_F(ExplosionTest, AHandedOutExplosionLightsUpThenSwitchesItsPartsOffAndReturnsToTheCache) {
  spawner({{blast, 1}});
  SceneObject* e = Spawner::Spawn(blast, {0, 5, 0}, identityQuat());
  auto* c = control(e);
  EXPECT_EQ(c->lightDecal->localScale(), Vec3(1.0f));
  EXPECT_TRUE(c->lightDecal->activeSelf());
  for (auto& t : c->trails) {
    EXPECT_TRUE(t->activeSelf());
    EXPECT_TRUE(t->getComponent<game::ExplosionTrail>()->enabled());
  }
  EXPECT_TRUE(c->emitter->emit);
  EXPECT_TRUE(c->emitter->enabled());
  frames(3);
  for (auto& l : c->lineRenderer) EXPECT_FALSE(l->object().activeSelf()) << "a streak lasts two frames";
  // Three frames of 0.02 s plus 0.6 s make 0.66 s, just past the sparks' 0.6 s, while the root has
  // to stay on until 2 s.
  seconds(0.6);
  EXPECT_FALSE(c->emitter->emit) << "the sparks' lifetime is over";
  EXPECT_FALSE(c->emitter->enabled());
  EXPECT_TRUE(e->activeSelf());
  // Brings the total to about 2.06 s.
  seconds(1.4);
  EXPECT_FALSE(e->activeSelf()) << "switched itself off after 2 s";
  // Handed out again without a warning: it is free.
  EXPECT_EQ(Spawner::Spawn(blast, {0, 5, 0}, identityQuat()), e);
  EXPECT_EQ(warnings("exceeds cache size"), 0);
  // The same object is used again, so the parts switched off in the first run must be on once
  // more.
  for (auto& l : c->lineRenderer) EXPECT_TRUE(l->object().activeSelf());
  EXPECT_TRUE(c->emitter->emit);
}

TEST_F(ExplosionTest, AStreakGoesInItsThirdFrameAfterActivation) {
  SceneObject* streak = engine.createObject("Streak");
  streak->addComponent<game::ExplosionLine>();
  frames(2);
  EXPECT_TRUE(streak->activeSelf());
  frame();
  EXPECT_FALSE(streak->activeSelf());
}

TEST_F(ExplosionTest, ATrailPeaksAfterAboutOneAndAQuarterSecondsAndStopsBelowTheGroundLine) {
  SceneObject* piece = engine.createObject("Piece");
  auto* trail = piece->addComponent<game::ExplosionTrail>();
  float peakAt = 0, top = -1;
  // The time limit keeps a trail that never stops from hanging the test.
  while (trail->enabled() && now() < 10) {
    frame();
    if (piece->position().y > top) {
      top = piece->position().y;
      peakAt = float(now());
    }
  }
  EXPECT_NEAR(peakAt, 1.25f, 0.03f);
  // Rising for 1.25 s against a pull of 5.5 gives 0.5 * 1.5625 * 5.5, or about 4.3 m.
  EXPECT_NEAR(top, 0.5f * 1.25f * 1.25f * 5.5f, 0.1f);
  EXPECT_FALSE(trail->enabled());
  EXPECT_LE(piece->position().y, -1.0f);
  // The trail stops in the first frame at or below -1, so it may overshoot by one step. At roughly
  // 7.6 m/s a 0.02 s frame covers about 0.15 m.
  EXPECT_GT(piece->position().y, -1.2f);
}

TEST_F(ExplosionTest, TimedPiecesSwitchOffOrGoAfterTheirTime) {
  auto* wave = engine.createObject("Wave")->addComponent<game::ElectricShockwave>();
  SceneObject* sphere = engine.createObject("Refraction");
  sphere->addComponent<game::ScaleAndDestroyRefractSphere>();
  ObjectRef sphereRef(sphere);
  // The tag is a null pointer that is never dereferenced. Only its type matters: stripping the
  // pointer gives the component to add.
  auto sparksWith = [&](const std::string& name, auto* tag) {
    SceneObject* o = engine.createObject(name);
    auto* emitter = o->addComponent<ParticleEmitter>();
    o->addComponent<std::remove_pointer_t<decltype(tag)>>();
    return emitter;
  };
  ParticleEmitter* five = sparksWith("Sparks02", static_cast<game::Sparks02*>(nullptr));
  ParticleEmitter* one = sparksWith("Sparks03", static_cast<game::Sparks03*>(nullptr));
  SceneObject* dying = engine.createObject("Sparks01");
  dying->addComponent<game::Sparks01>();
  ObjectRef dyingRef(dying);

  // When each piece is done, in seconds from creation (at time 0).
  double oneStops = -1, fiveStops = -1, waveOff = -1, sphereGone = -1, sparksGone = -1;
  // Stores only the first time a condition holds, with -1 meaning not yet, so later frames cannot
  // overwrite it.
  auto mark = [&](double& at, bool done) {
    if (at < 0 && done) at = now();
  };
  float halfWayScale = 0;
  while (now() < 6) {
    frame();
    mark(oneStops, !one->emit);
    mark(fiveStops, !five->emit);
    mark(waveOff, !wave->object().activeSelf());
    mark(sphereGone, !sphereRef);
    mark(sparksGone, !dyingRef);
    // Keeps the last scale seen before 1 s, half of the sphere's 2 s life. The reference is
    // checked first because the raw pointer is invalid once the sphere is gone.
    if (sphereRef && now() < 1.0) halfWayScale = sphere->localScale().x;
  }
  EXPECT_NEAR(oneStops, 1.0, 0.05);
  EXPECT_NEAR(fiveStops, 5.0, 0.05);
  EXPECT_NEAR(waveOff, 2.0, 0.05);
  EXPECT_NEAR(sphereGone, 2.0, 0.05);
  EXPECT_NEAR(sparksGone, 5.1, 0.05);
  EXPECT_GT(halfWayScale, 1.0f);
  EXPECT_LT(halfWayScale, 5.0f) << "growing towards its full size";
}

TEST_F(ExplosionTest, TheTestCageSetsOffAPlainCopyForThePlayerOnly) {
  // A cached copy is available on purpose. It would be called "Explosion(Clone)0", so finding the
  // name without a number proves that the cage made a plain copy.
  spawner({{blast, 1}});
  SceneObject* cage = engine.createObject("Cage");
  auto* box = cage->addComponent<BoxCollider>();
  box->setSize({2, 2, 2});
  box->setTrigger(true);
  cage->addComponent<game::ExplosionTestCage>()->explTemplate = blast;
  auto walker = [&](const std::string& tag) {
    SceneObject* b = engine.createObject("Walker");
    b->setTag(tag);
    // Walkers start well outside the box, and a frame runs before they move, so stepping to the
    // origin counts as entering the trigger.
    b->setPosition({30, 0, 0});
    b->addComponent<RigidBody>()->setKinematic(true);
    b->addComponent<BoxCollider>();
    return b;
  };
  SceneObject* robot = walker("Robot");
  SceneObject* player = walker("Player");
  frame();
  // The robot goes first and must set nothing off; the player then enters the same box.
  robot->setPosition({0, 0, 0});
  frame();
  EXPECT_EQ(engine.find("Explosion(Clone)"), nullptr);
  player->setPosition({0, 0, 0});
  frame();
  EXPECT_NE(engine.find("Explosion(Clone)"), nullptr) << "a plain copy, not the cache's";
  EXPECT_FALSE(Spawner::instance()->caches[0].copies()[0]->activeSelf());
}

TEST_F(ExplosionTest, SignalReceiversStartSparksAndRemoveObjects) {
  SceneObject* fountain = engine.createObject("Fountain");
  auto* emitter = fountain->addComponent<ParticleEmitter>();
  emitter->emit = false;
  fountain->addComponent<game::EmitParticles>();
  EXPECT_TRUE(fountain->sendMessage("OnSignal", {}, true));
  EXPECT_TRUE(emitter->emit);

  spawner({{blast, 1}});
  SceneObject* cached = Spawner::Spawn(blast, Vec3(0.0f), identityQuat());
  SceneObject* plain = engine.createObject("Barrel");
  // The same receiver handles both targets, and the target decides the outcome: a cached copy is
  // switched off and a plain object is destroyed.
  for (SceneObject* target : {cached, plain}) {
    SceneObject* remover = engine.createObject("Remover");
    remover->addComponent<game::DestroyObject>()->objectToDestroy = target;
    remover->sendMessage("OnSignal", {}, true);
  }
  // Destruction waits for the next frame, so the object is still alive here. Taken after the
  // frame, the reference would be built from a dangling pointer.
  ObjectRef plainRef(plain);
  frame();
  EXPECT_FALSE(cached->isDestroyed());
  EXPECT_FALSE(cached->activeSelf()) << "handed back";
  EXPECT_FALSE(plainRef) << "destroyed";
}

}  // namespace
