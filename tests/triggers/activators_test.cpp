/*
 * Drives the activator scripts through a real engine in fixed frame steps and checks when they act
 * and in what state they leave their targets. A test builds its objects, sets the script's public
 * fields, then advances the clock with tick or runSeconds and reads back activity, animation,
 * audio or transform. Where a script may read its fields on creation, the object is built switched
 * off and switched on only once it is set up. Expected times allow for a frame or two, because
 * actions can only land on frame boundaries.
 */
#include "trigger_fixture.h"
#include "support/frame_watch.h"

#include <cmath>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "triggers/CopyRotation.h"
#include "triggers/DelayedDeactivation.h"
#include "triggers/Eject.h"
#include "triggers/PlayAnimation.h"
#include "triggers/PlayAnimationAndBack.h"
#include "triggers/PlaySound.h"
#include "triggers/PlaySoundAndBack.h"
#include "triggers/RotateIt.h"
#include "triggers/SP.h"
#include "triggers/SP11.h"
#include "triggers/SP2.h"
#include "triggers/SPLevel5.h"
#include "triggers/StaticFollower.h"
#include "triggers/TheGreatActivator.h"
#include "triggers/rotationScript.h"

using namespace platform;
using namespace trigger_test;

namespace {

struct ActivatorTest : TriggerScriptTest {
  // A power of two (0.015625) has an exact binary form, so 64 steps add up to exactly one second.
  static constexpr float kStep = 1.0f / 64;  // exact: clocks add up without drift
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) engine.runFrame(kStep);
  }
  double now() const { return engine.time().time; }
};

TEST_F(ActivatorTest, GreatActivatorSwitchesItsTargetsOnAfterItsDelay) {
  SceneObject* a = engine.createObject("A");
  SceneObject* b = engine.createObject("B");
  a->setActive(false);
  b->setActive(false);
  auto* act = engine.createObject("Activator")->addComponent<game::TheGreatActivator>();
  EXPECT_EQ(act->delay, 2.5f);
  // The empty reference sits between two real ones on purpose: it must be passed over without
  // ending the loop, or B would stay off.
  act->targets = {a, ObjectRef(), b};
  tick();  // starts
  // The delay counts from the frame that starts the component, so the clock is read after that
  // first tick and not at creation.
  const double started = now();
  while (!a->activeSelf() && now() < 10) tick();
  EXPECT_NEAR(now() - started, 2.5, kStep);
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(ActivatorTest, GreatActivatorSwitchedOffBeforeItsDelayNeverActs) {
  SceneObject* a = engine.createObject("A");
  a->setActive(false);
  SceneObject* host = engine.createObject("Activator");
  host->addComponent<game::TheGreatActivator>()->targets = {a};
  tick();
  // Two of the 2.5 s have gone by when the host is switched off. The 5 s after it comes back would
  // be enough for a resumed or a restarted wait, so a target that is still off shows the wait was
  // dropped for good.
  engine.runSeconds(2.0, kStep);
  host->setActive(false);
  engine.runSeconds(1.0, kStep);
  host->setActive(true);
  engine.runSeconds(5.0, kStep);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ActivatorTest, DelayedDeactivationSwitchesItsObjectOffAfterTwoSeconds) {
  SceneObject* flash = engine.createObject("Flash");
  flash->addComponent<game::DelayedDeactivation>();
  tick();
  const double started = now();
  while (flash->activeSelf() && now() < 10) tick();
  // The loop gives up at 10 s of game time, so an object that never goes off fails here instead of
  // hanging the test.
  EXPECT_NEAR(now() - started, 2.0, kStep);
}

// Four spawner types share one scenario and differ only in whether they hide their monster when
// created. The clock under test counts active time only, so the spawner is switched off part way
// to show that the pause is not counted.
TEST_F(ActivatorTest, DelayedMonstersReleaseAfterTheirActiveTimeAndGo) {
  struct Case {
    const char* type;
    bool hidesAtCreation;
  } cases[] = {{"SP", true}, {"SP11", true}, {"SPLevel5", true}, {"SP2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SceneObject* monster = engine.createObject("Monster");
    SceneObject* spawner = engine.createObject("Spawner");
    // Off before the component is added, so that creation waits until monstr has been set.
    spawner->setActive(false);
    auto* sp = as<game::DelayedMonster>(spawner->addComponent(c.type));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->LifeTime, 5.1f);
    sp->monstr = monster;
    spawner->setActive(true);  // created now, with its reference set
    EXPECT_EQ(monster->activeSelf(), !c.hidesAtCreation);
    // SP2 leaves its monster visible, so it is hidden by hand. From here on, an active monster can
    // only mean a release, for all four types.
    monster->setActive(false);
    ObjectRef self(spawner);
    // The spawner goes at the end of the frame it releases in: its clock is read within frames.
    float activeTime = 0;
    SceneObject* watch = engine.createObject("Watch");
    // The watch holds a Ref, which tests false once the spawner is gone. activeTime then keeps the
    // value from the last frame in which the spawner still existed.
    watch->addComponent<testing_support::FrameWatch>()->look = [&activeTime, watched = Ref<game::DelayedMonster>(sp)] {
      if (watched) activeTime = watched->activeTime();
    };
    // Active for 3 s, off for a while (the clock stops), then on again.
    engine.runSeconds(3.0, kStep);
    spawner->setActive(false);
    engine.runSeconds(4.0, kStep);
    // By now 7 s have passed, more than the 5.1 s lifetime, but only 3 s of them were active.
    EXPECT_FALSE(monster->activeSelf());
    spawner->setActive(true);
    const double back = now();
    while (!monster->activeSelf() && now() < back + 5) tick();
    // 5.1 s less the 3.0 s already served leaves 2.1 s. Two steps of slack cover the frame that
    // resumes the clock and the frame that crosses the limit.
    EXPECT_NEAR(now() - back, 2.1, 2 * kStep);
    EXPECT_GT(activeTime, 5.1f);
    tick();
    EXPECT_FALSE(self) << "the spawner goes in the frame it releases";
    engine.destroyNow(monster);
    // The watch writes to a variable of this loop pass through a reference, so it has to go before
    // the pass ends.
    engine.destroyNow(watch);
  }
}

TEST_F(ActivatorTest, PlayAnimationPlaysItsClipOnASignal) {
  installAnimation(engine);
  SceneObject* door = engine.createObject("Door");
  // Kept off until the clip list and the clip name are in place, so nothing is created half set
  // up.
  door->setActive(false);
  auto* anim = door->addComponent<Animation>();
  // With automatic play off, a running clip can only come from the signal.
  anim->playAutomatically = false;
  anim->clips = {std::make_shared<AnimationClip>("Open", 1.0f)};
  door->addComponent<game::PlayAnimation>()->clip = "Open";
  door->setActive(true);
  EXPECT_TRUE(door->sendMessage("OnSignal", {}, true));
  EXPECT_TRUE(anim->isPlaying("Open"));
}

// A door with one 2 s clip, switched on when fully set up. The tests call the script's methods
// directly and read the clip's time, speed and weight from the animation state.
struct BackAndForthTest : ActivatorTest {
  Animation* anim = nullptr;
  game::PlayAnimationAndBack* door = nullptr;
  void SetUp() override {
    ActivatorTest::SetUp();
    installAnimation(engine);
    SceneObject* o = engine.createObject("Door");
    o->setActive(false);
    anim = o->addComponent<Animation>();
    anim->playAutomatically = false;
    anim->clips = {std::make_shared<AnimationClip>("Swing", 2.0f)};
    door = o->addComponent<game::PlayAnimationAndBack>();
    door->clip = "Swing";
    o->setActive(true);
  }
  // Looked up on each call and dereferenced unchecked, so it may be used only after SetUp has
  // added the Swing clip.
  AnimationState& state() { return *anim->state("Swing"); }
};

TEST_F(BackAndForthTest, APlainSignalTurnsThePlayRoundWhereItStands) {
  door->OnSignal();
  engine.runSeconds(0.5, kStep);
  EXPECT_NEAR(state().time(), 0.5f, 1e-4);
  EXPECT_GT(state().speed(), 0);
  door->OnSignal();
  // The sign turns within the call itself, before another frame has run.
  EXPECT_LT(state().speed(), 0);
  engine.runSeconds(0.25, kStep);
  EXPECT_NEAR(state().time(), 0.25f, 1e-4) << "back from where it was";
  // Only 0.25 s of clip is left to run back through, so 0.3 s takes the play past the start.
  engine.runSeconds(0.3, kStep);
  EXPECT_FALSE(anim->isPlaying("Swing")) << "back at the start, it stops";
}

// With nothing playing there is no position to turn back from, so the play begins at the end of
// the clip: 2.0 s less 0.5 s of running gives 1.5 s.
TEST_F(BackAndForthTest, AReversePlayFromRestStartsAtTheEnd) {
  door->OnPlayReverse();
  EXPECT_FLOAT_EQ(state().normalizedTime(), 1.0f);
  EXPECT_LT(state().speed(), 0);
  engine.runSeconds(0.5, kStep);
  EXPECT_NEAR(state().time(), 1.5f, 1e-4);
}

TEST_F(BackAndForthTest, OnPlayTwicePlaysForwardsBothTimes) {
  door->OnPlay();
  door->OnPlay();  // at once: still forwards from the start
  EXPECT_GT(state().speed(), 0);
  EXPECT_FLOAT_EQ(state().time(), 0.0f);
  engine.runSeconds(0.5, kStep);
  EXPECT_NEAR(state().time(), 0.5f, 1e-4);
  // A forward play during a forward play must carry on from 0.5 s. The 1.0 s read after another
  // half second would be 0.5 s had it started over.
  door->OnPlay();
  EXPECT_GT(state().speed(), 0);
  // Full weight straight after the call means that the repeated play does not fade in again.
  EXPECT_FLOAT_EQ(state().weight(), 1.0f);
  engine.runSeconds(0.5, kStep);
  EXPECT_NEAR(state().time(), 1.0f, 1e-4);
  // After a finished play, too.
  engine.runSeconds(1.5, kStep);
  EXPECT_FALSE(anim->isPlaying("Swing"));
  door->OnPlay();
  engine.runSeconds(0.5, kStep);
  EXPECT_NEAR(state().time(), 0.5f, 1e-4);
  // Each play flips the sign kept for the next plain signal.
  EXPECT_LT(door->speed, 0);
}

// A gate with two clips of unequal length, 3.0 s forwards and 2.8 s back, so that a position in
// one clip has to be converted to a position in the other.
struct SoundBackTest : ActivatorTest {
  AudioSource* src = nullptr;
  game::PlaySoundAndBack* snd = nullptr;
  std::shared_ptr<AudioClip> fwd = AudioClip::silence("open", 3.0f);
  std::shared_ptr<AudioClip> rev = AudioClip::silence("close", 2.8f);
  void SetUp() override {
    ActivatorTest::SetUp();
    installAudio(engine);
    SceneObject* o = engine.createObject("Gate");
    o->setActive(false);
    src = o->addComponent<AudioSource>();
    src->setPlayOnAwake(false);
    snd = o->addComponent<game::PlaySoundAndBack>();
    snd->sound = fwd;
    snd->soundReverse = rev;
    o->setActive(true);
  }
};

TEST_F(SoundBackTest, TheShorterClipSetsThePlayableLength) {
  // The extra 0.2 s of the forward clip is treated as a trailing part. Positions are mirrored
  // within 2.8 s, which both clips can reach.
  EXPECT_FLOAT_EQ(snd->lengthWithoutTrailing, 2.8f);
  EXPECT_EQ(snd->audioSource.get(), src) << "its own source when none is set";
}

TEST_F(SoundBackTest, ReversingPartWayRunsTheSoundBackFromWhereItWas) {
  snd->OnSignal();
  EXPECT_EQ(src->clip(), fwd);
  EXPECT_NEAR(src->time(), 0.0f, 1e-5);
  engine.runSeconds(0.3 * 2.8, kStep);  // 30 % of the way
  snd->OnSignal();
  EXPECT_EQ(src->clip(), rev);
  // 30 % forwards mirrors to 70 % of the reverse clip, that is 1.96 s. The tolerance covers the
  // rounding of 0.84 s to whole frames.
  EXPECT_NEAR(src->time(), 0.7f * 2.8f, 0.02f);
  EXPECT_TRUE(src->isPlaying());
  engine.runSeconds(0.28, kStep);  // back to 20 % of the forward sound
  snd->OnPlay();
  EXPECT_EQ(src->clip(), fwd);
  // The reverse clip went on from 70 % to 80 %, which mirrors to 20 % forwards, or 0.56 s.
  EXPECT_NEAR(src->time(), 0.2f * 2.8f, 0.03f);
  EXPECT_TRUE(snd->nextIsReverse()) << "a fixed-direction play still flips the next plain one";
}

TEST_F(SoundBackTest, AfterAFinishedPlayTheOtherDirectionStartsFromItsBeginning) {
  snd->OnPlay();
  // Longer than either clip, so the source has stopped and there is no position left to mirror.
  engine.runSeconds(3.5, kStep);
  EXPECT_FALSE(src->isPlaying());
  snd->OnSignal();
  EXPECT_EQ(src->clip(), rev);
  EXPECT_NEAR(src->time(), 0.0f, 1e-5);
}

TEST_F(ActivatorTest, PlaySoundUsesItsOwnSourceAndPlaysTheGivenClip) {
  installAudio(engine);
  SceneObject* o = engine.createObject("Bell");
  o->setActive(false);
  auto* src = o->addComponent<AudioSource>();
  src->setPlayOnAwake(false);
  auto* ps = o->addComponent<game::PlaySound>();
  auto ding = AudioClip::silence("ding", 1.0f);
  ps->sound = ding;
  o->setActive(true);
  o->sendMessage("OnSignal", {}, true);
  EXPECT_EQ(src->clip(), ding);
  EXPECT_TRUE(src->isPlaying());
  // Without any source a signal does nothing.
  auto* lonely = engine.createObject("Lonely")->addComponent<game::PlaySound>();
  // There is no result to read. The call only has to return without a source to play on.
  lonely->OnSignal();
}

// The height should follow 2 + 0.5 cos(2t): between 1.5 and 2.5, with a period of 2 pi / 2, about
// 3.14 s.
TEST_F(ActivatorTest, WiggleMovesAboutTheRestPositionOnceEveryPiSeconds) {
  SceneObject* o = engine.createObject("Lantern");
  o->setPosition({1, 2, 3});
  auto* w = o->addComponent<game::rotationScript>();
  w->wiggleY = true;
  w->yCos = true;
  w->amountY = 0.5f;
  w->animationSpeed = 2;
  float lo = 10, hi = -10;
  tick();
  EXPECT_NEAR(o->position().y, 2.5f, 1e-5) << "cosine starts at the top";
  double topAgain = -1;
  const double start = now();
  // 256 frames make 4 s, which covers a whole period and so both extremes.
  for (int i = 0; i < 64 * 4; ++i) {
    tick();
    lo = std::min(lo, o->position().y);
    hi = std::max(hi, o->position().y);
    // The first second is skipped so that the starting top does not count as the return. The
    // height stays above 2.4999 for about 0.02 s, longer than one step, so a frame is sure to fall
    // within it.
    if (topAgain < 0 && now() - start > 1 && o->position().y > 2.4999f) topAgain = now() - start;
  }
  EXPECT_NEAR(lo, 1.5f, 1e-3);
  EXPECT_NEAR(hi, 2.5f, 1e-3);
  EXPECT_NEAR(topAgain, 3.14159, 0.03);
  EXPECT_EQ(o->position().x, 1.0f);
  EXPECT_EQ(o->position().z, 3.0f);
}

TEST_F(ActivatorTest, FollowerKeepsItsOffsetHoweverTheTargetMovesAndTurns) {
  SceneObject* target = engine.createObject("Target");
  target->setPosition({1, 0, 0});
  SceneObject* f = engine.createObject("Follower");
  f->setActive(false);
  f->setPosition({1, 2, -3});
  f->addComponent<game::StaticFollower>()->target = target;
  // The offset comes from the placement before the target moves: (1, 2, -3) less (1, 0, 0) is (0,
  // 2, -3).
  f->setActive(true);
  target->setPosition({5, 5, 5});
  target->setEulerAngles({0, 90, 30});
  tick();
  // The new target position plus the same offset: (5, 5, 5) + (0, 2, -3). Had the offset turned
  // with the target, the result would differ.
  EXPECT_EQ(f->position(), Vec3(5, 7, 2));
  EXPECT_NEAR(f->forward().z, 1.0f, 1e-6) << "the rotation is not followed";
}

TEST_F(ActivatorTest, CopyRotationAddsItsTurnInTheOwnFrame) {
  SceneObject* src = engine.createObject("Head");
  src->setEulerAngles({0, 90, 0});
  SceneObject* o = engine.createObject("Lamp");
  auto* c = o->addComponent<game::CopyRotation>();
  c->sourceRotation = src;
  c->addLocalRotation = {0, 90, 0};
  tick();
  // The copied 90 degrees and the added 90 make a half turn about Y, so forward points along -Z.
  EXPECT_NEAR(o->forward().z, -1.0f, 1e-5);
}

TEST_F(ActivatorTest, RotateItTurnsTenDegreesPerSecondAboutItsForwardAxis) {
  SceneObject* o = engine.createObject("Fan");
  o->addComponent<game::RotateIt>();
  engine.runSeconds(2.0, kStep);
  EXPECT_NEAR(o->localEulerAngles().z, 20.0f, 0.01f);
}

TEST_F(ActivatorTest, EjectPushesItsBodyOnceWithGravityOn) {
  SceneObject* o = engine.createObject("Shell");
  auto* rb = o->addComponent<RigidBody>();
  // Off beforehand, so that finding it on later shows the script did it.
  rb->setUseGravity(false);
  rb->setMass(2);
  o->addComponent<BoxCollider>();
  auto* e = o->addComponent<game::Eject>();
  e->force = {100, 0, 0};
  engine.runFrame(0.02f);  // starts after this frame's physics step
  EXPECT_TRUE(rb->useGravity());
  engine.runFrame(0.02f);
  // 100 N on 2 kg for one 0.02 s step.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3);
  engine.runFrame(0.02f);
  // A force that kept acting would have added another 1 m/s in this step. Gravity does not show in
  // the X speed.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3) << "a push, not a lasting force";
}

}  // namespace
