/*
 * Tests the family of dissolve components, which lower a threshold on a cube's material until the
 * object is removed, silenced or simply left alone. A request or trigger entry starts the process,
 * a following frame carries it out, and later frames lower the threshold at a steady rate. The
 * threshold starts at 0.65 and falls by about 0.0783 a second, and most of the expected times
 * follow from these two numbers. The tests mainly differ in what starts a member and what happens
 * at its end.
 */
#include "trigger_fixture.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "triggers/DS.h"
#include "triggers/DS1.h"
#include "triggers/DSAvto.h"
#include "triggers/DSTrigger.h"
#include "triggers/DVTest.h"
#include "triggers/DVTriggerNOT.h"
#include "triggers/DVTriggerProsto.h"
#include "triggers/DissolveOnCollision.h"
#include "triggers/DissolveOnSceneLoad.h"

using namespace platform;
using namespace trigger_test;
using game::DissolveCore;

namespace {

// Adds a renderer and audio to the trigger fixture. One shader and one pattern are shared by the
// cubes of a test, so the checks can compare pointers.
struct DissolveTest : TriggerScriptTest {
  static constexpr float kStep = 1.0f / 64;
  std::shared_ptr<Shader> shader = std::make_shared<Shader>("Dissolve");
  std::shared_ptr<Texture2D> pattern = Texture2D::solid(Color(0.5f), 4, 4, "Noise");
  void SetUp() override {
    TriggerScriptTest::SetUp();
    installRenderer(engine);
    installAudio(engine);
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) engine.runFrame(kStep);
  }
  // A visible cube carrying member T, set up as the scenes do.
  template <class T>
  T* burnable(const std::string& name, bool triggerVolume = false) {
    SceneObject* o = createPrimitive(engine, PrimitiveKind::Cube);
    o->setName(name);
    if (triggerVolume) o->getComponent<BoxCollider>()->setTrigger(true);
    // Off while the component is added and filled in, so that it is created with its shader and
    // pattern already set.
    o->setActive(false);
    T* d = o->template addComponent<T>();
    // Decided at compile time, so a T outside DissolveEffect need not have these three fields.
    if constexpr (std::is_base_of_v<game::DissolveEffect, T>) {
      d->dissolveShader = shader;
      d->dissolvePattern = pattern;
      d->dissolveEmissionColor = Color(1, 0.5f, 0, 1);
    }
    o->setActive(true);
    return d;
  }
  static float power(Component* c) { return materialOf(c->object())->getFloat(DissolveCore::kPower); }
  static std::shared_ptr<Material> materialOf(SceneObject& o) { return o.getComponent<MeshRenderer>()->material(); }
  // Frames until `done` holds, in seconds of game time from now.
  template <class F>
  double secondsUntil(F done, double limit = 30) {
    // The result is a whole number of frames, and zero if the condition already holds. Reaching
    // the limit is not reported as a failure, so callers check the time or the state afterwards.
    const double start = engine.time().time;
    while (!done() && engine.time().time < start + limit) tick();
    return engine.time().time - start;
  }
};

TEST_F(DissolveTest, SetUpGivesTheOwnMaterialTheShaderEdgeAndARandomPatternOffset) {
  auto* ds = burnable<game::DS>("Wall");
  // Taken before the request, to compare with the material in use after set-up.
  auto shared = ds->object().getComponent<MeshRenderer>()->sharedMaterial();
  ds->SS();
  tick();
  auto m = materialOf(ds->object());
  EXPECT_NE(m, shared) << "the renderer's own instance";
  // The shared material must keep its old shader, or other objects that use it would change as
  // well.
  EXPECT_NE(shared->shader(), shader);
  EXPECT_EQ(m->shader(), shader);
  EXPECT_EQ(m->color(DissolveCore::kEmissionColor), Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(m->getFloat(DissolveCore::kEmissionThickness), -0.05f);
  EXPECT_EQ(m->texture(DissolveCore::kPattern), pattern);
  Vec2 off = m->textureOffset(DissolveCore::kPattern);
  EXPECT_GE(off.x, 1.0f);
  EXPECT_LE(off.x, 10.0f);
  EXPECT_GE(off.y, 1.0f);
  EXPECT_LE(off.y, 10.0f);
  auto* other = burnable<game::DS>("Wall2");
  other->SS();
  tick();
  // Each object draws its own offset, so two walls do not burn in the same pattern.
  EXPECT_NE(materialOf(other->object())->textureOffset(DissolveCore::kPattern), off);
}

TEST_F(DissolveTest, DSBurnsFromPointSixFiveAndIsRemovedAfterItsLifetime) {
  auto* ds = burnable<game::DS>("Wall");
  ObjectRef wall(&ds->object());
  ds->SS();
  tick();  // set-up and the first step in the same frame
  // One step moves the progress from 0 to -0.1 / 64, about -0.0016, so the request has already
  // been served in this frame.
  EXPECT_FLOAT_EQ(power(ds), DissolveCore::threshold(-0.1f * kStep));
  EXPECT_FLOAT_EQ(DissolveCore::threshold(0), 0.65f);
  engine.runSeconds(3.2 - kStep, kStep);
  // After 3.2 s the progress is -0.32, and 0.65 - 0.32 x 0.7833 is about 0.399.
  EXPECT_NEAR(power(ds), 0.4f, 0.002f);
  const double more = secondsUntil([&] { return !wall; });
  // The 5.1 s lifetime plus the frame that notices its end, give or take one step.
  EXPECT_NEAR(3.2 + more, 5.1 + kStep, kStep + 1e-6);
}

TEST_F(DissolveTest, AWithdrawnRequestNeverStartsButALateWithdrawalChangesNothing) {
  auto* early = burnable<game::DS>("Early");
  early->SS();
  // Withdrawn before any frame has run, so the request was never picked up. The second object gets
  // one frame in between, and by then the dissolve no longer depends on the request.
  early->SSS();
  tick(5);
  EXPECT_FALSE(early->dissolving());
  auto* late = burnable<game::DS>("Late");
  late->SS();
  tick();
  late->SSS();
  tick(5);
  EXPECT_TRUE(late->dissolving());
}

TEST_F(DissolveTest, DVTriggerNOTStopsBelowPointTwoAndStaysVisible) {
  auto* d = burnable<game::DVTriggerNOT>("Ghost", true);
  ObjectRef self(&d->object());
  SceneObject* hero = body("Hero", "Player");
  moveTo(hero, &d->object());
  // The wait is only meant to reach the entry. Its result is ignored and the next assertion checks
  // what came of it.
  secondsUntil([&] { return d->entered(); }, 1);
  // The entry comes in a physics step, before the frame calls that serve the request.
  ASSERT_TRUE(d->dissolving());
  const double t = secondsUntil([&] { return !d->dissolving(); });
  // From 0.65 down to 0.2 at 0.0783 a second takes about 5.74 s.
  EXPECT_NEAR(t, 5.74, 0.03);
  EXPECT_LT(power(d), 0.2f);
  // One step lowers the threshold by about 0.0012, so a value no further below 0.2 than that means
  // no extra frame was run.
  EXPECT_GT(power(d), 0.2f - 0.1f * 0.7833269f * kStep - 1e-5) << "stopped in the first frame below";
  const float stopped = power(d);
  tick(100);
  // 100 more frames neither remove the object nor move the threshold.
  EXPECT_TRUE(self);
  EXPECT_EQ(power(d), stopped);
}

TEST_F(DissolveTest, DissolveOnSceneLoadRunsUntilMinusHalfWithoutSetUp) {
  auto* d = burnable<game::DissolveOnSceneLoad>("Smoke");
  auto m = materialOf(d->object());
  m->setShader(shader);  // the scene gave it the dissolve material already
  tick();
  ASSERT_TRUE(d->dissolving());
  const double t = secondsUntil([&] { return !d->dissolving(); });
  // One frame had already run before the measurement, so its step is added. From 0.65 to -0.5 is
  // 1.15, which at 0.0783 a second takes about 14.7 s.
  EXPECT_NEAR(t + kStep, 14.7, 0.03);
  EXPECT_LT(power(d), -0.5f);
  EXPECT_EQ(m->shader(), shader);
  // Set-up would have written this property, so its absence shows that the material was used as it
  // came.
  EXPECT_FALSE(m->hasProperty(DissolveCore::kEmissionThickness)) << "no set-up";
}

TEST_F(DissolveTest, DSTriggerReactsToThePlayersFirstEntryOnly) {
  auto* d = burnable<game::DSTrigger>("Lamp", true);
  SceneObject* humObj = engine.createObject("Hum");
  auto* hum = humObj->addComponent<AudioSource>();
  auto* burn = humObj->addComponent<AudioSource>();
  hum->setPlayOnAwake(false);
  burn->setPlayOnAwake(false);
  // Two sources are needed because the hum must stop while the burning sound starts.
  d->sourcee = hum;
  d->source = burn;
  d->flashLightClipp = AudioClip::silence("hum", 30);
  d->flashLightClip = AudioClip::silence("burn", 30);
  SceneObject* sound = engine.createObject("Sound");
  d->zvuk = sound;
  tick();  // start: the hum plays
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(hum->clip(), d->flashLightClipp);

  // The cat lacks the player's tag and stays in the volume, so it also shows that a body left
  // inside does not set the trigger off later.
  SceneObject* cat = body("Cat", "");
  moveTo(cat, &d->object());
  tick(3);
  EXPECT_FALSE(d->entered());

  SceneObject* hero = body("Hero", "Player");
  moveTo(hero, &d->object());
  secondsUntil([&] { return d->entered(); }, 1);
  EXPECT_FALSE(hum->isPlaying());
  EXPECT_TRUE(burn->isPlaying());
  EXPECT_EQ(burn->clip(), d->flashLightClip);
  EXPECT_TRUE(d->dissolving());
  tick(2);
  const float after = d->progress();
  // Stopped by hand, so that a second start of the sound would be noticed.
  burn->stop();
  moveAway(hero);
  tick(2);
  moveTo(hero, &d->object());
  tick(3);
  EXPECT_FALSE(burn->isPlaying()) << "the second entry changes nothing";
  // Progress counts downwards, so a lower value means that the burn went on meanwhile.
  EXPECT_LT(d->progress(), after);
  ObjectRef self(&d->object());
  secondsUntil([&] { return !self; });
  EXPECT_FALSE(self);
  EXPECT_FALSE(sound->activeSelf());
}

// Compares two endings. DS1 removes its own object and switches its sound object off, while DSAvto
// keeps its object and goes on silencing the sound.
TEST_F(DissolveTest, EndsOfLifetimeByMember) {
  SceneObject* s1 = engine.createObject("Sound1");
  SceneObject* door = engine.createObject("Door");
  auto* doorCollider = door->addComponent<BoxCollider>();
  auto* ds1 = burnable<game::DS1>("Bars");
  ds1->zvuk = s1;
  ds1->zvuk1 = door;
  ds1->SS();
  // Checked before any frame has run, so the collider is switched off by the request itself.
  EXPECT_FALSE(doorCollider->enabled()) << "the request makes the door passable at once";
  ObjectRef bars(&ds1->object());
  const double t = secondsUntil([&] { return !bars; });
  EXPECT_NEAR(t, 5.1 + 2 * kStep, 2 * kStep);
  EXPECT_FALSE(s1->activeSelf());

  SceneObject* s2 = engine.createObject("Sound2");
  auto* avto = burnable<game::DSAvto>("Avto");
  avto->zvuk = s2;
  tick();
  EXPECT_TRUE(avto->dissolving()) << "it starts in its first frame";
  secondsUntil([&] { return !s2->activeSelf(); });
  // Read from the component's own clock, which does not include the frame spent before this wait.
  EXPECT_NEAR(avto->dissolvingTime(), 5.1f, 2 * kStep);
  // Switched back on from outside to show that the silencing is repeated and not done once at the
  // end.
  s2->setActive(true);
  tick();
  EXPECT_FALSE(s2->activeSelf()) << "silenced again in every frame while it runs";
  tick(100);
  EXPECT_TRUE(avto->object().activeSelf()) << "the object stays";
}

TEST_F(DissolveTest, DVTestStartsWhenThePointerIsReleasedOverIt) {
  Input& input = installInput(engine);
  // A scripted mouse whose left button follows held. Its position is left alone, since the test
  // reports the hover itself.
  struct Hand : InputSource {
    bool held = false;
    void sample(InputFrame& f, double) override {
      f.mousePresent = true;
      f.buttonsHeld[0] = held;
    }
  };
  auto hand = std::make_unique<Hand>();
  // Ownership passes to the input system on the next line. The reference stays usable only while
  // that system keeps this source.
  Hand& h = *hand;
  input.setSource(std::move(hand));
  auto* d = burnable<game::DVTest>("Sign");
  h.held = true;
  // Two frames with the button held, then two without, make a complete click while the pointer has
  // not entered the object.
  tick(2);
  h.held = false;
  tick(2);
  EXPECT_FALSE(d->dissolving()) << "the pointer was elsewhere";
  d->onPointerEnter();
  h.held = true;
  tick(2);
  // Pressing over the object is not enough. Only the release, one frame later, starts the
  // dissolve.
  EXPECT_FALSE(d->dissolving());
  h.held = false;
  tick();
  EXPECT_TRUE(d->dissolving());
}

TEST_F(DissolveTest, DissolveOnCollisionBurnsTheBodyThatTouchesItsTag) {
  SceneObject* v = volume("Acid");
  // The volume has no visible shape of its own, so it gets a renderer to let the test see it being
  // hidden.
  v->addComponent<MeshRenderer>();
  auto* d = v->addComponent<game::DissolveOnCollision>();
  d->checkForTag = true;
  d->objectTag = "Crate";
  auto* rock = createPrimitive(engine, PrimitiveKind::Cube);
  rock->setTag("Rock");
  rock->getComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  rock->addComponent<RigidBody>()->setKinematic(true);
  // Parked far from the volume first, so that the move below is a real entry.
  rock->setPosition({50, 0, 0});
  moveTo(rock, v);
  tick(3);
  EXPECT_EQ(d->touched(), nullptr);

  SceneObject* crate = createPrimitive(engine, PrimitiveKind::Cube);
  crate->setName("Crate");
  crate->setTag("Crate");
  crate->getComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  crate->addComponent<RigidBody>()->setKinematic(true);
  crate->setPosition({50, 0, 0});
  moveTo(crate, v);
  tick();
  EXPECT_EQ(d->touched(), crate);
  // The tag is taken off the crate on contact, so a check for the same tag no longer matches it.
  EXPECT_FALSE(crate->compareTag("Crate"));
  EXPECT_FALSE(v->getComponent<BoxCollider>()->enabled()) << "no further entries";
  EXPECT_FALSE(v->getComponent<MeshRenderer>()->enabled());

  // Both objects are destroyed during the wait, so they are watched through references and the raw
  // pointers are not used again.
  ObjectRef crateRef(crate), self(v);
  const double t = secondsUntil([&] { return !crateRef; });
  // From 0.65 down past -0.1 at 0.1 x 0.7833 per second.
  EXPECT_NEAR(t, 0.75 / (0.1 * 0.7833269), 0.05);
  // The volume goes too once its crate has burnt away.
  EXPECT_FALSE(self);
}

}  // namespace
