/*
 * Checks how often, whom and how hard a damage volume hurts, using bodies that keep a list of the
 * hits they receive. Bodies are moved into and out of the zone between frames, and the length of
 * that list is the measure. A body's first step inside counts twice, once for the entry and once
 * for the stay, so n frames inside give n + 1 hits. Sound is a side effect that must not decide
 * whether the damage message goes out.
 */
#include "trigger_fixture.h"

#include "platform/audio/audio.h"
#include "triggers/Trigger_Damage.h"

using namespace platform;
using namespace trigger_test;

namespace {

struct DamageZoneTest : TriggerScriptTest {
  SceneObject* zone = nullptr;
  game::Trigger_Damage* damage = nullptr;
  AudioSource* audio = nullptr;
  void SetUp() override {
    TriggerScriptTest::SetUp();
    installAudio(engine);
    zone = volume("Spikes");
    audio = zone->addComponent<AudioSource>();
    audio->setPlayOnAwake(false);
    damage = zone->addComponent<game::Trigger_Damage>();
  }
  // A body tagged as the player, on the given layer, with the component that collects hits. The
  // collector is returned because the tests read the hits from it and reach the body through
  // object().
  Victim* victim(const std::string& name, int layer = 0) {
    SceneObject* b = body(name, "Player");
    b->setLayer(layer);
    return b->addComponent<Victim>();
  }
};

TEST_F(DamageZoneTest, HurtsOnEntryAndInEveryPhysicsStepWhileInside) {
  // With variation off, each hit is exactly DamageHigh, which makes the values comparable with 4.
  damage->VaryDamage = false;
  damage->DamageHigh = 4;
  Victim* a = victim("A");
  Victim* b = victim("B");
  frame();
  moveTo(&a->object(), zone);
  moveTo(&b->object(), zone);
  frame();  // the entry step: the entry and that step's stay
  EXPECT_EQ(a->hits.size(), 2u);
  frames(9);
  // Two hits from the entry step plus one for each of nine more frames.
  EXPECT_EQ(a->hits.size(), 11u);
  EXPECT_EQ(b->hits.size(), 11u) << "each body inside is hurt every step";
  for (float h : a->hits) EXPECT_EQ(h, 4.0f);
  moveAway(&a->object());
  frames(5);
  EXPECT_EQ(a->hits.size(), 11u);
}

TEST_F(DamageZoneTest, BodiesOnIgnoredLayersAreNeverHurt) {
  // One bit per layer: bits 9 and 10 are set, so layer 9 is ignored while layer 8 is still hurt.
  damage->ignoreMask = (1u << 9) | (1u << 10);
  Victim* dead = victim("Dead", 9);
  Victim* alive = victim("Alive", 8);
  moveTo(&dead->object(), zone);
  moveTo(&alive->object(), zone);
  frames(5);
  EXPECT_TRUE(dead->hits.empty());
  // Five frames inside: two hits in the first and one in each of the other four.
  EXPECT_EQ(alive->hits.size(), 6u);
}

TEST_F(DamageZoneTest, VariedHitsLieBetweenTheBoundsAndTheMessageNameIsSettable) {
  damage->DamageLow = 1;
  damage->DamageHigh = 2;
  damage->DamageMethodName = "Hurt";
  Victim* v = victim("V");
  moveTo(&v->object(), zone);
  frames(50);
  // 50 frames should bring 51 hits. Stopping here on too few also protects the hits[0] and back()
  // reads below.
  ASSERT_GT(v->hits.size(), 50u);
  bool varied = false;
  for (float h : v->hits) {
    EXPECT_GE(h, 1.0f);
    EXPECT_LE(h, 2.0f);
    varied |= h != v->hits[0];
  }
  EXPECT_TRUE(varied);
  // V is the only body in the zone, so the last damage dealt is also its last hit.
  EXPECT_EQ(damage->lastDamage(), v->hits.back());
}

TEST_F(DamageZoneTest, HitSoundPitchFollowsTheTimeScale) {
  damage->m_DamageSounds = {AudioClip::silence("ouch", 0.1f), AudioClip::silence("argh", 0.1f)};
  engine.time().timeScale = 0.5f;
  Victim* v = victim("V");
  frame();
  moveTo(&v->object(), zone);
  // Both start outside the expected range, so the first pitch read replaces them.
  float lo = 10, hi = -10;
  for (int i = 0; i < 200; ++i) {
    frame();
    lo = std::min(lo, audio->pitch());
    hi = std::max(hi, audio->pitch());
  }
  ASSERT_FALSE(v->hits.empty());
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 0.75f);
  EXPECT_GT(hi - lo, 0.1f) << "the pitch is drawn anew per hit";
  EXPECT_TRUE(audio->isSounding());
  EXPECT_FALSE(audio->isPlaying()) << "hit sounds are one-shots";
}

TEST_F(DamageZoneTest, WithoutSoundsOrAudioSourceTheMessageStillArrives) {
  Victim* v = victim("V");
  moveTo(&v->object(), zone);
  frame();
  EXPECT_FALSE(audio->isSounding());
  // The source has no clips to choose from, yet the entry and the stay both arrive.
  EXPECT_EQ(v->hits.size(), 2u);

  // The opposite case, clips without a source. The volume stands 20 units away, so W is hurt by
  // this zone only.
  SceneObject* quiet = volume("Quiet", {20, 0, 0});
  auto* d = quiet->addComponent<game::Trigger_Damage>();
  d->m_DamageSounds = {AudioClip::silence("ouch", 0.1f)};
  Victim* w = victim("W");
  moveTo(&w->object(), quiet);
  frame();
  EXPECT_EQ(w->hits.size(), 2u);
}

TEST_F(DamageZoneTest, AMessageNobodyAnswersIsDroppedSilently) {
  // A body without the hit collector, so no component on it takes the damage message.
  SceneObject* rock = body("Rock", "");
  LogCapture logs(engine.log());
  moveTo(rock, zone);
  frames(3);
  EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
