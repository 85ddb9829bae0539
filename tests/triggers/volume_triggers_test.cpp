/*
 * Runs the trigger scripts in a live engine and checks what they do to blur, animation, head
 * direction and sound. The tests share one pattern: build a volume with a script on it, move
 * tagged bodies in or out, step frames, then read the state of the component the script drives.
 * Moves are checked only after a frame has been stepped. The fixture installs audio and animation
 * on top of the base setup, which has to run first.
 */
#include "trigger_fixture.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/camera.h"
#include "triggers/PlaySoundOnTrigger.h"
#include "triggers/TriggerAnimation.h"
#include "triggers/TriggerDialogStart.h"
#include "triggers/TriggerEffect.h"

using namespace platform;
using namespace trigger_test;

namespace {

struct VolumeTriggerTest : TriggerScriptTest {
  void SetUp() override {
    TriggerScriptTest::SetUp();
    installAudio(engine);
    installAnimation(engine);
  }
  // An object with an animation component that knows `clips`.
  Animation* animated(const std::string& name, std::vector<std::shared_ptr<AnimationClip>> clips) {
    // The object stays inactive until autoplay is off and the clips are in place, so activation
    // sees the finished setup and a clip found playing later was started by a trigger.
    SceneObject* o = engine.createObject(name);
    o->setActive(false);
    auto* a = o->addComponent<Animation>();
    a->playAutomatically = false;
    a->clips = std::move(clips);
    o->setActive(true);
    return a;
  }
};

TEST_F(VolumeTriggerTest, BlurIsOnWhileThePlayerIsInsideAndLeftAloneAtStart) {
  SceneObject* cam = engine.createObject("Main Camera");
  cam->addComponent<Camera>()->isMain = true;
  auto* blur = cam->addComponent<RadialBlur>();
  // Switched off before the first frame, so the check after it shows that the script finds the
  // filter without turning it on.
  blur->setEnabled(false);
  SceneObject* v = volume("Haze");
  auto* fx = v->addComponent<game::TriggerEffect>();
  frame();
  EXPECT_EQ(fx->blur(), blur);
  EXPECT_FALSE(blur->enabled());

  SceneObject* monster = body("Monster", "Enemy");
  moveTo(monster, v);
  frames(2);
  EXPECT_FALSE(blur->enabled());
  SceneObject* hero = body("Hero", "Player");
  moveTo(hero, v);
  frames(2);
  EXPECT_TRUE(blur->enabled());
  // The enemy leaves while the player is still inside, so an exit by another body must not clear
  // the blur.
  moveAway(monster);
  frames(2);
  EXPECT_TRUE(blur->enabled());
  moveAway(hero);
  frames(2);
  EXPECT_FALSE(blur->enabled());
}

TEST_F(VolumeTriggerTest, BlurVolumeWithoutAFilterOnTheCameraDoesNothing) {
  SceneObject* v = volume("Haze");
  auto* fx = v->addComponent<game::TriggerEffect>();
  frame();
  EXPECT_EQ(fx->blur(), nullptr);
  // Nothing is asserted after this move; the test passes if entering with a null blur runs through
  // without failing.
  moveTo(body("Hero", "Player"), v);
  frames(2);
}

TEST_F(VolumeTriggerTest, AnimationTriggerPlaysForAnyBodyAndPicksThePlayersSound) {
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f);
  auto fall = std::make_shared<AnimationClip>("Fall", 1.0f);
  auto old = AudioClip::silence("creak", 1.0f);
  auto pick = AudioClip::silence("pick", 1.0f);
  struct Case {
    const char* tag;
    std::shared_ptr<AudioClip> heard;
  } cases[] = {{"Enemy", old}, {"Player", pick}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Animation* ricar = animated("Ricar", {idle, fall});
    ricar->clip = idle;
    SceneObject* v = volume("Cave");
    SceneObject* gone = engine.createObject("Boulder");
    auto* src = v->addComponent<AudioSource>();
    src->setPlayOnAwake(false);
    src->setClip(old);
    auto* t = v->addComponent<game::TriggerAnimation>();
    t->thisObject = gone;
    t->Ricar = &ricar->object();
    t->RC1 = fall;
    t->pickSound = pick;
    t->audioEnter = src;
    // Tracks the boulder's lifetime, because the raw pointer must not be used once the trigger has
    // destroyed it. That is also why the cleanup list leaves it out.
    ObjectRef goneRef(gone);
    SceneObject* b = body("B", c.tag);
    moveTo(b, v);
    frame();
    EXPECT_EQ(src->clip(), c.heard);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(ricar->isPlaying("Fall"));
    EXPECT_FALSE(goneRef);
    for (SceneObject* o : {&ricar->object(), v, b}) engine.destroyNow(o);
  }
}

TEST_F(VolumeTriggerTest, DialogueTriggerTurnsToThePlayerAndPlaysGreetingAndParting) {
  auto hello = std::make_shared<AnimationClip>("Hello", 5.0f);
  auto bye = std::make_shared<AnimationClip>("Bye", 5.0f);
  Animation* ricar = animated("Ricar", {hello, bye});
  SceneObject* cel = engine.createObject("Head");
  SceneObject* target = engine.createObject("PlayerHead");
  target->setPosition({0, 0, 0});
  // From x = 10 to the target at 0 the offset is (-10, 0, 0), which normalizes to a forward x of
  // -1. Before the turn, forward is +z.
  cel->setPosition({10, 0, 0});
  SceneObject* v = volume("Porch");
  auto* t = v->addComponent<game::TriggerDialogStart>();
  t->playerTarget = target;
  t->cel = cel;
  t->Ricar = &ricar->object();
  t->RC1 = hello;
  t->RC2 = bye;

  SceneObject* cat = body("Cat", "");
  moveTo(cat, v);
  frame();
  EXPECT_TRUE(ricar->isPlaying("Hello"));
  EXPECT_NEAR(cel->forward().z, 1.0f, 1e-5) << "only the player is looked at";

  SceneObject* hero = body("Hero", "Player");
  moveTo(hero, v);
  frame();
  EXPECT_NEAR(cel->forward().x, -1.0f, 1e-5);
  moveAway(hero);
  frame();
  EXPECT_TRUE(ricar->isPlaying("Bye"));
  EXPECT_FALSE(ricar->isPlaying("Hello"));
  // Another body leaving replays whatever clip is current.
  ricar->stop();
  moveAway(cat);
  frame();
  EXPECT_TRUE(ricar->isPlaying("Bye"));
}

TEST_F(VolumeTriggerTest, SoundTriggerPlaysOnceUnlessToldOtherwise) {
  for (bool once : {true, false}) {
    SCOPED_TRACE(once ? "once" : "every time");
    SceneObject* v = volume("Chime");
    auto* src = v->addComponent<AudioSource>();
    src->setPlayOnAwake(false);
    // Ten seconds far outlasts the frames stepped here, so silence after the second entry cannot
    // come from the clip running out.
    src->setClip(AudioClip::silence("chime", 10.0f));
    v->addComponent<game::PlaySoundOnTrigger>()->onlyPlayOnce = once;
    SceneObject* b = body("B", "");
    moveTo(b, v);
    frame();
    EXPECT_TRUE(src->isPlaying());
    // Stopped by hand so that the last check sees only the second entry: silent when once is true,
    // playing when it is false.
    src->stop();
    moveAway(b);
    frame();
    moveTo(b, v);
    frame();
    EXPECT_EQ(src->isPlaying(), !once);
    engine.destroyNow(v);
    engine.destroyNow(b);
  }
}

}  // namespace
