/*
 * Plays an effect sequencer on a bare object and checks which pieces it spawns, when, and when it
 * removes itself. Each test builds stored templates, hands them to the sequencer as parts with
 * delays, and then steps the engine frame by frame. The part lists must be filled before the first
 * frame, because that frame starts the sequence. Spawned pieces are counted by name, and the
 * quality level is shared state that is reset around each test.
 */
#include <gtest/gtest.h>

#include "flow/QualityManager.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "robots/signals/EffectSequencer.h"

using namespace platform;
using game::EffectSequencer;
using game::ExplosionPart;
using game::Quality;
using game::QualityManager;

namespace {

struct SequencerTest : ::testing::Test {
  Engine engine;
  SceneObject* boom = nullptr;
  EffectSequencer* seq = nullptr;
  void SetUp() override {
    installRenderer(engine);
    installAudio(engine);
    QualityManager::resetShared();
    boom = engine.createObject("Explosion");
    boom->setPosition({1, 2, 3});
    boom->setEulerAngles({0, 90, 0});
    seq = boom->addComponent<EffectSequencer>();
  }
  void TearDown() override { QualityManager::resetShared(); }
  // A stored template; with `energy` > 0 it carries a particle emitter of that lifetime.
  ObjectRef piece(const std::string& name, float energy) {
    SceneObject* live = engine.createObject(name);
    // The emitter goes on before the template is made, so the stored copy carries its energy as
    // well.
    if (energy > 0) live->addComponent<ParticleEmitter>()->maxEnergy = energy;
    SceneObject* t = engine.makeTemplate(*live);
    engine.destroyNow(live);
    return t;
  }
  static ExplosionPart part(ObjectRef tmpl, float delay, bool hq = false, float y = 0) {
    ExplosionPart p;
    p.gameObject = tmpl;
    p.delay = delay;
    p.hqOnly = hq;
    p.yOffset = y;
    return p;
  }
  static constexpr double kStep = 1.0 / 64;  // exact in binary: times add up exactly
  void frame() { engine.runFrame(float(kStep)); }
  int copies(const std::string& name) {
    int n = 0;
    for (SceneObject* o : engine.allObjects())
      if (o->name() == name + "(Clone)") ++n;
    return n;
  }
  // Game time at which the sequencer's object is gone.
  double timeOfRemoval(double limit) {
    // A handle is tested rather than the raw pointer, since the object is destroyed during the
    // loop. If it is still there at the limit the result is -1, which fails both the near and the
    // greater-than-zero checks.
    ObjectRef self(boom);
    while (self && engine.time().time < limit) frame();
    return self ? -1 : engine.time().time;
  }
};

TEST_F(SequencerTest, WithNothingToPlayItRemovesItselfHalfASecondAfterItsFirstFrame) {
  frame();  // the start
  // That is 0.03125 + 0.5 = 0.53125 s. The tolerance is far below one step of 0.015625 s, so
  // removal one frame early or late fails.
  EXPECT_NEAR(timeOfRemoval(5), 2 * kStep + 0.5, 1e-4);
}

TEST_F(SequencerTest, PiecesAppearAfterTheirDelaysAboveTheSequencerWithItsRotation) {
  seq->explosionEmitters = {part(piece("Fire", 0), 0.2f, false, 1.5f)};
  frame();
  EXPECT_EQ(copies("Fire"), 0);
  engine.runSeconds(0.2, float(kStep));
  ASSERT_EQ(copies("Fire"), 1);
  SceneObject* fire = engine.find("Fire(Clone)");
  // Height 2 of the sequencer plus the part's offset of 1.5.
  EXPECT_NEAR(fire->position().y, 3.5f, 1e-5);
  EXPECT_NEAR(fire->position().x, 1.0f, 1e-5);
  // A yaw of 90 degrees turns the forward axis from +z to +x, so this proves the rotation was
  // taken over.
  EXPECT_NEAR(fire->forward().x, 1.0f, 1e-5);
  EXPECT_EQ(fire->parent(), nullptr);
  ObjectRef keep(fire);
  EXPECT_GT(timeOfRemoval(5), 0);
  EXPECT_TRUE(keep) << "the pieces live on after the sequencer";
}

TEST_F(SequencerTest, LifetimeIsTheLongestEmitterOrSoundPlusHalfASecond) {
  seq->ambientEmitters = {part(piece("Glow", 1.0f), 0.5f)};        // 1.5
  seq->smokeEmitters = {part(piece("Smoke", 2.0f), 1.0f)};         // 3.0
  seq->explosionEmitters = {part(piece("Flash", 0), 2.5f)};        // no emitter: 0
  boom->addComponent<AudioSource>()->setClip(AudioClip::silence("bang", 2.5f));
  frame();
  // The largest of 0.5 + 1, 1 + 2, 2.5 + 0 and the 2.5 s clip. The closing half second is not part
  // of this value.
  EXPECT_FLOAT_EQ(seq->lifetime(), 3.0f);
  EXPECT_NEAR(timeOfRemoval(10), 2 * kStep + 3.5, 1e-4);
}

TEST_F(SequencerTest, AMiscEffectStartsOneFrameLaterAndStillCountsTowardsTheLifetime) {
  seq->explosionEmitters = {part(piece("Fire", 0), 0)};
  seq->miscSpecialEffects = {part(piece("Sparks", 4.0f), 0)};
  frame();
  frame();  // a delay of 0 still waits for a later frame
  EXPECT_EQ(copies("Fire"), 1);
  EXPECT_EQ(copies("Sparks"), 0);
  frame();
  EXPECT_EQ(copies("Sparks"), 1);
  EXPECT_FLOAT_EQ(seq->lifetime(), 4.0f);
}

TEST_F(SequencerTest, AtMediumHighQualityPiecesAreSkippedButStillLengthenTheLifetime) {
  QualityManager::quality = Quality::Medium;
  seq->explosionEmitters = {part(piece("Debris", 3.0f), 1.0f, true), part(piece("Fire", 0.5f), 0)};
  frame();
  engine.runSeconds(2, float(kStep));
  EXPECT_EQ(copies("Debris"), 0);
  EXPECT_EQ(copies("Fire"), 1);
  // Debris is never spawned here, yet its 1 + 3 = 4 s outweighs the 0.5 s of Fire.
  EXPECT_FLOAT_EQ(seq->lifetime(), 4.0f);
  EXPECT_NEAR(timeOfRemoval(10), 2 * kStep + 4.5, 1e-4);
}

TEST_F(SequencerTest, AtHighTheHighQualityPiecesAppear) {
  QualityManager::quality = Quality::High;
  seq->explosionEmitters = {part(piece("Debris", 3.0f), 0, true)};
  engine.runFrames(3, float(kStep));
  EXPECT_EQ(copies("Debris"), 1);
}

TEST_F(SequencerTest, APartWithoutTemplateIsSkippedWithAWarning) {
  seq->explosionEmitters = {part({}, 0), part(piece("Fire", 1.0f), 0)};
  LogCapture logs(engine.log());
  engine.runFrames(3, float(kStep));
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "has no template object"));
  EXPECT_EQ(copies("Fire"), 1);
  // The empty part adds nothing, and the one behind it still sets the lifetime to 0 + 1.
  EXPECT_FLOAT_EQ(seq->lifetime(), 1.0f);
}

}  // namespace
