// Particle systems (looping, alive including children) and the older emitters (bursts,
// energy, autodestruct).

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace platform {
namespace {

struct ParticleFixture : ::testing::Test {
  Engine engine;
  Renderer& renderer = installRenderer(engine);
  void seconds(double s) { engine.runSeconds(s, 0.02f); }
};

TEST_F(ParticleFixture, ANonLoopingEffectDiesWhenItAndItsChildrenHaveNoLiveParticles) {
  // An impact effect: a parent system with a longer-lived child, looping switched off on
  // both as the effect's owner does before waiting for it to die.
  SceneObject* fx = engine.createObject("impact");
  auto* parent = fx->addComponent<ParticleSystem>();
  SceneObject* sparks = engine.createObject("sparks", fx);
  auto* child = sparks->addComponent<ParticleSystem>();
  for (ParticleSystem* p : fx->getComponentsInChildren<ParticleSystem>()) {
    p->loop = false;
    p->duration = 0.5f;
    p->emissionRate = 20;
  }
  parent->startLifetime = 0.5f;
  child->startLifetime = 2.0f;

  seconds(0.3);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_GT(parent->particleCount(), 0);
  seconds(0.8);  // the parent stopped emitting at 0.5 s, its last particles died by 1.0 s
  EXPECT_FALSE(parent->isAlive(false));
  EXPECT_TRUE(parent->isAlive(true));  // the child's particles still live
  seconds(2.0);
  EXPECT_FALSE(parent->isAlive(true));
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticleFixture, ALoopingSystemStaysAliveAndStopLetsItsParticlesFinish) {
  auto* ps = engine.createObject("muzzle")->addComponent<ParticleSystem>();
  ps->startLifetime = 1.0f;
  ps->duration = 0.2f;
  seconds(3);
  EXPECT_TRUE(ps->isAlive());
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isAlive());  // live particles remain
  seconds(1.1);
  EXPECT_FALSE(ps->isAlive());
  ps->emit(7);
  EXPECT_EQ(ps->particleCount(), 7);
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleFixture, PlayOnAwakeOnlyWhenAsked) {
  auto* idle = engine.createObject("idle")->addComponent<ParticleSystem>();
  idle->playOnAwake = false;  // too late: the add already enabled it
  auto* b = engine.createObject("b");
  b->setActive(false);
  auto* later = b->addComponent<ParticleSystem>();
  later->playOnAwake = false;
  b->setActive(true);
  EXPECT_TRUE(idle->isPlaying());
  EXPECT_FALSE(later->isPlaying());
}

TEST_F(ParticleFixture, EmitterBurstsUseTheConfiguredAmountAndEnergy) {
  auto* e = engine.createObject("damage")->addComponent<ParticleEmitter>();
  e->emit = false;
  e->minEmission = 10;
  e->maxEmission = 10;
  e->minEnergy = 0.4f;
  e->maxEnergy = 0.6f;
  e->minSize = 0.2f;
  e->maxSize = 0.3f;
  e->emitNow();
  EXPECT_EQ(e->particleCount(), 10);
  for (auto& p : e->particles()) {
    EXPECT_GE(p.lifetime, 0.4f);
    EXPECT_LE(p.lifetime, 0.6f);
    EXPECT_GE(p.size, 0.2f);
    EXPECT_LE(p.size, 0.3f);
  }
  seconds(0.7);
  EXPECT_EQ(e->particleCount(), 0);  // every particle outlived its energy
}

TEST_F(ParticleFixture, ContinuousEmissionFollowsTheEmitFlagAndTheEnabledFlag) {
  auto* e = engine.createObject("sparks")->addComponent<ParticleEmitter>();
  e->minEmission = e->maxEmission = 50;
  e->minEnergy = e->maxEnergy = 10;
  seconds(1);
  EXPECT_NEAR(e->particleCount(), 50, 2);
  e->emit = false;
  int before = e->particleCount();
  seconds(1);
  EXPECT_EQ(e->particleCount(), before);
  e->emit = true;
  e->setEnabled(false);  // an emitter switched off makes no new particles
  seconds(1);
  EXPECT_EQ(e->particleCount(), before);
}

TEST_F(ParticleFixture, AutodestructRemovesTheObjectOnceItsParticlesAreGone) {
  SceneObject* o = engine.createObject("legacy impact");
  auto* e = o->addComponent<ParticleEmitter>();
  e->oneShot = true;
  e->autodestruct = true;
  e->minEmission = e->maxEmission = 5;
  e->minEnergy = e->maxEnergy = 0.5f;
  ObjectRef ref = o;
  seconds(0.1);
  EXPECT_TRUE(ref);
  EXPECT_EQ(e->particleCount(), 5);  // one burst, not one per frame
  seconds(0.6);
  EXPECT_FALSE(ref);

  // An emitter that never emitted is not "empty after use" and stays.
  SceneObject* quiet = engine.createObject("quiet");
  auto* q = quiet->addComponent<ParticleEmitter>();
  q->emit = false;
  q->autodestruct = true;
  ObjectRef quietRef = quiet;
  seconds(1);
  EXPECT_TRUE(quietRef);
}

}  // namespace
}  // namespace platform
