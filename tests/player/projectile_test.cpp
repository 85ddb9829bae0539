// Projectiles: what a hit does by what it hits, the decal and the impact effect (one each,
// filed and removed in time), the impact sound holding the shot back, and the lifetime.

#include <gtest/gtest.h>

#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "player/DecalsAutoDestruct.h"
#include "player/Projectile.h"
#include "player_world.h"
#include "support/frame_watch.h"

namespace player_test {
namespace {

using game::Projectile;

// Most tests fire a shot along +z at something, run frames until it is gone, and then check what
// it left behind: messages in a HitLog, children of the decal holder, or an impact effect. Where
// the exact contacts matter, the shot stands still and gets them by hand through worldHit.
struct ProjectileTest : PlayerWorld {
  std::shared_ptr<Texture2D> decalPicture = Texture2D::solid(Color(0.2f, 0.1f, 0.1f, 1), 4, 4, "bullet hole");
  std::shared_ptr<AudioClip> thud = AudioClip::silence("thud", 0.5f);

  // The list of creature types is shared by all projectiles, not owned by this fixture. The
  // destructor takes the entry out again, or it would leak into later tests and pile up with each
  // one.
  ProjectileTest() { Projectile::creatureTypes().push_back(TestCreature::kTypeName); }
  ~ProjectileTest() override { std::erase(Projectile::creatureTypes(), std::string(TestCreature::kTypeName)); }

  // A small ball flying without gravity; set fields before the first frame.
  Projectile* shot(Vec3 pos, Vec3 velocity, const std::string& name = "Shot") {
    // Without gravity the ball keeps its height and speed, so hit times follow from distance and
    // velocity alone. The collider, renderer and body are in place before Projectile is added.
    SceneObject* o = object(name, pos);
    o->addComponent<SphereCollider>()->setRadius(0.1f);
    o->addComponent<MeshRenderer>();
    auto* body = o->addComponent<RigidBody>();
    body->setUseGravity(false);
    body->setVelocity(velocity);
    return o->addComponent<Projectile>();
  }
  // Runs frames until `done` holds (at most `limit` seconds); false if it never did.
  template <class Pred>
  bool runUntil(Pred done, double limit = 3) {
    // The limit counts game time, not real time, so a slow machine gets the same number of frames.
    // At least one frame runs before `done` is first asked, given a positive limit.
    const double end = now() + limit;
    while (now() < end) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }
  // The holder may not exist, as before the first decal; that counts as no decals.
  std::vector<SceneObject*> decals() const {
    SceneObject* holder = engine.find(Projectile::kDecalsName);
    return holder ? holder->children() : std::vector<SceneObject*>{};
  }
  // The template must be made before the live object goes. Destroying the live one keeps it from
  // running, or being counted, beside the copies that shots make.
  SceneObject* templateOf(SceneObject* live) {
    SceneObject* t = engine.makeTemplate(*live);
    engine.destroyNow(live);
    return t;
  }
  // The shot's impact as soon as it has one, read within the frame: a shot without a sound
  // goes at the end of the frame of its hit, and must not be asked afterwards.
  ObjectRef seenImpact;
  void watchImpact(Projectile* p) {
    // The watcher outlives the shot and is still called afterwards, so it holds a Ref, which turns
    // empty when the shot goes, and tests it before asking for the impact. seenImpact keeps its
    // last value.
    Ref<Projectile> watched(p);
    object("Watch")->addComponent<testing_support::FrameWatch>()->look = [this, watched] {
      if (watched && watched->impact()) seenImpact = watched->impact();
    };
  }
  // A world hit delivered by hand, as physics would report it.
  static Collision worldHit(Collider& wall, Vec3 point, Vec3 normal) {
    // A single contact. The tests pass a normal that points out of the struck surface towards the
    // shot, such as (0, 0, -1) for a wall ahead.
    Collision c;
    c.collider = &wall;
    c.contactCount = 1;
    c.contacts[0].point = point;
    c.contacts[0].normal = normal;
    return c;
  }
};

TEST_F(ProjectileTest, RoutesEachHitByWhatWasHit) {
  enum class Hit { Target, Creature, Plain };
  struct Case {
    const char* name;
    Hit hit;
    bool targetElsewhere;  // the shot's target is another object
    std::vector<float> subtracted, gotHit;
    bool decal;
  };
  // The shot's target gets the damage through the method named on the shot, a creature through
  // GotHit, even when the shot was meant for someone else. A plain object gets no message, though
  // its HitLog could answer one, but it does get the decal.
  const Case cases[] = {
      {"its target", Hit::Target, false, {7}, {}, false},
      {"a creature", Hit::Creature, false, {}, {7}, false},
      {"a creature in the way of a monster's shot", Hit::Creature, true, {}, {7}, false},
      {"a plain object", Hit::Plain, true, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* struck = c.hit == Hit::Creature ? receiver<TestCreature>("Struck", Vec3(0, 1, 3))
                                                 : receiver<HitLog>("Struck", Vec3(0, 1, 3));
    // Stands 20 m off the line of flight, so a message recorded here could only have been sent to
    // it as the target, not caused by a touch.
    SceneObject* bystander = receiver<HitLog>("Bystander", Vec3(20, 0, 0));
    Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
    p->damage = 7;
    p->damageMethodName = "SubtractHealth";
    p->projectileDecal = decalPicture;
    if (c.hit == Hit::Target) p->playerTarget = struck;
    if (c.targetElsewhere) p->playerTarget = bystander;
    // The reference turns empty when the shot is destroyed. From then on `p` must not be used, so
    // the end of the shot is awaited through this.
    ObjectRef shotRef = &p->object();
    ASSERT_TRUE(runUntil([&] { return !shotRef; }));
    // TestCreature derives from HitLog, so this finds the log on both kinds of receiver.
    auto* log = struck->getComponent<HitLog>();
    EXPECT_EQ(log->subtracted, c.subtracted);
    EXPECT_EQ(log->gotHit, c.gotHit);
    EXPECT_TRUE(bystander->getComponent<HitLog>()->subtracted.empty());
    EXPECT_EQ(decals().size(), c.decal ? 1u : 0u);
    EXPECT_TRUE(logs.contains(LogLevel::Log, "Projectile hit Struck"));
    engine.destroy(struck);
    engine.destroy(bystander);
    // The holder outlives its shot, so it is removed too; otherwise the decal count of the next
    // case would include this one's. The frame after it lets the destruction take effect.
    if (SceneObject* d = engine.find(Projectile::kDecalsName)) engine.destroy(d);
    frames(1);
  }
}

TEST_F(ProjectileTest, DeliversItsDamageOnceEvenIfItTouchesMoreBeforeItGoes) {
  // Two physics steps in one frame can bring a second contact before the shot is removed.
  SceneObject* target = receiver<HitLog>("Target", Vec3(0, 1, 3));
  SceneObject* creature = receiver<TestCreature>("Ghoul", Vec3(3, 1, 0));
  SceneObject* w = wall("Wall", Vec3(0, 1, 6), Vec3(4, 4, 0.2f));
  // It stands still and clear of everything, so the only contacts it gets are those handed over
  // below.
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0.0f));
  p->playerTarget = target;
  p->damageMethodName = "SubtractHealth";
  p->damage = 4;
  p->projectileDecal = decalPicture;
  frames(1);
  // Four contacts arrive with no frame between them, so the shot still exists for each. Only the
  // first may count: the target logs a single 4, the creature nothing, and the wall gets no decal.
  p->onContactBegin(worldHit(*target->getComponent<Collider>(), Vec3(0, 1, 2.5f), Vec3(0, 0, -1)));
  p->onContactBegin(worldHit(*target->getComponent<Collider>(), Vec3(0, 1, 2.5f), Vec3(0, 0, -1)));
  p->onContactBegin(worldHit(*creature->getComponent<Collider>(), Vec3(2.5f, 1, 0), Vec3(-1, 0, 0)));
  p->onContactBegin(worldHit(*w->getComponent<Collider>(), Vec3(0, 1, 5.9f), Vec3(0, 0, -1)));
  frames(1);
  EXPECT_EQ(target->getComponent<HitLog>()->subtracted, std::vector<float>{4});
  EXPECT_TRUE(creature->getComponent<TestCreature>()->gotHit.empty());
  EXPECT_TRUE(decals().empty());
}

TEST_F(ProjectileTest, FliesOnThroughTriggerVolumes) {
  // The zone fills z 1.5 to 2.5, so a shot beyond z 3 has crossed all of it. Its speed must still
  // be 10 there, which shows that it was not slowed either.
  trigger("Zone", Vec3(0, 1, 2), Vec3(4, 4, 1));
  wall("Wall", Vec3(0, 1, 6), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileDecal = decalPicture;
  ObjectRef shotRef = &p->object();
  ASSERT_TRUE(runUntil([&] { return shotRef->position().z > 3; }));
  EXPECT_NEAR(shotRef->getComponent<RigidBody>()->velocity().z, 10, 1e-3f);
  EXPECT_TRUE(decals().empty());
  ASSERT_TRUE(runUntil([&] { return !shotRef; }));
  ASSERT_EQ(decals().size(), 1u);
  EXPECT_NEAR(decals()[0]->position().z, 5.8f, 0.25f);  // at the wall, not the zone
}

TEST_F(ProjectileTest, TwoProjectilesIgnoreEachOther) {
  Projectile* a = shot(Vec3(0, 1, 0), Vec3(0, 0, 5), "A");
  Projectile* b = shot(Vec3(0, 1, 2), Vec3(0, 0, -5), "B");
  a->projectileDecal = b->projectileDecal = decalPicture;
  ObjectRef ra = &a->object(), rb = &b->object();
  // They close in at 10 m/s from 2 m apart, so half a second is well past the meeting. Neither may
  // have taken the other for a hit: no decal, and neither ready to go.
  seconds(0.5);  // they met at about 0.2 s
  EXPECT_TRUE(ra);
  EXPECT_TRUE(rb);
  EXPECT_TRUE(decals().empty());
  EXPECT_FALSE(a->readyToGo());
  EXPECT_FALSE(b->readyToGo());
}

TEST_F(ProjectileTest, WorldHitLeavesADecalAlongTheSurfaceAndFilesIt) {
  // The wall is called "Plane", as level floors often are: only the temporary primitive goes.
  SceneObject* wallObj = wall("Plane", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileDecal = decalPicture;
  p->decalsDestructionTime = 4;
  ObjectRef shotRef = &p->object();
  ASSERT_TRUE(runUntil([&] { return !shotRef; }));
  frames(1);
  EXPECT_TRUE(ObjectRef(wallObj));
  // The decal bears this name only for a time; once filed under the holder it is called "decal".
  EXPECT_EQ(engine.find(Projectile::kNewDecalName), nullptr);
  ASSERT_EQ(decals().size(), 1u);
  SceneObject* d = decals()[0];
  EXPECT_EQ(d->name(), "decal");
  // The wall's face is at 3 - 0.1 = 2.9, and the ball's centre is 0.1 short of it, at 2.8. The
  // tolerance covers one frame of flight, 10 / 64 or about 0.16 m.
  EXPECT_NEAR(d->position().z, 2.8f, 0.25f);
  EXPECT_NEAR(glm::distance(d->up(), Vec3(0, 0, -1)), 0, 1e-3f);  // out of the wall
  EXPECT_EQ(d->localScale(), Vec3(0.01f, 1, 0.01f));
  // With a working collider, the decal itself could be struck by later shots.
  EXPECT_FALSE(d->getComponent<Collider>()->enabled());
  auto material = d->getComponent<RendererComponent>()->material();
  EXPECT_EQ(material->shader()->name(), "Transparent/Diffuse");
  EXPECT_EQ(material->mainTexture(), decalPicture);
  EXPECT_EQ(material->color(), Color(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(d->getComponent<game::DecalsAutoDestruct>()->destructionTime, 4);
  // A temporary primitive left in the scene would make this 2, and removing the wall by its name
  // would make it 0.
  int planes = 0;
  for (SceneObject* o : engine.allObjects())
    if (o->name() == "Plane") ++planes;
  EXPECT_EQ(planes, 1);  // the wall
}

TEST_F(ProjectileTest, DecalsGoAfterTheirTime) {
  wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileDecal = decalPicture;
  p->decalsDestructionTime = 0.5f;
  ObjectRef shotRef = &p->object();
  ASSERT_TRUE(runUntil([&] { return !shotRef; }));
  ASSERT_EQ(decals().size(), 1u);
  ObjectRef d = decals()[0];
  // The checks at about 0.45 s and 0.55 s enclose the set time of 0.5 s.
  seconds(0.45);
  EXPECT_TRUE(d);
  seconds(0.1);
  EXPECT_FALSE(d);
  EXPECT_NE(engine.find(Projectile::kDecalsName), nullptr);  // the holder stays
}

TEST_F(ProjectileTest, ASecondWorldHitMakesNoSecondDecalOrEffect) {
  SceneObject* live = object("Sparks");
  live->addComponent<ParticleEmitter>();
  SceneObject* fx = templateOf(live);
  SceneObject* w = wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0.0f));
  p->projectileDecal = decalPicture;
  p->projectileImpactFx = fx;
  frames(1);
  auto& wallCollider = *w->getComponent<Collider>();
  // The first contact makes the decal and the effect. The second, in the same frame, must keep
  // that effect and add nothing, but it does make the shot ready to go.
  p->onContactBegin(worldHit(wallCollider, Vec3(0, 1, 2.9f), Vec3(0, 0, -1)));
  const ObjectRef firstImpact = p->impact();
  EXPECT_FALSE(p->readyToGo());  // waits for the effect to be handled
  p->onContactBegin(worldHit(wallCollider, Vec3(0, 1, 2.9f), Vec3(0, 0, -1)));
  EXPECT_TRUE(p->impact() == firstImpact);
  EXPECT_TRUE(p->readyToGo());
  frames(1);
  EXPECT_EQ(decals().size(), 1u);
  // The live "Sparks" object is gone and copies carry the "(Clone)" suffix, so this counts just
  // what the shot made.
  int sparks = 0;
  for (SceneObject* o : engine.allObjects())
    if (o->name() == "Sparks(Clone)") ++sparks;
  EXPECT_EQ(sparks, 1);
}

TEST_F(ProjectileTest, ParticleImpactStopsLoopingAndGoesWhenNothingIsAlive) {
  SceneObject* live = object("Burst");
  // The burst emits for 0.3 s and a smoke particle born at the end of that lives 0.6 s more, so
  // the effect is empty after about 0.9 s. The child outlasts its parent on purpose: the shot must
  // wait for both.
  auto* ps = live->addComponent<ParticleSystem>();
  ps->duration = 0.3f;
  ps->startLifetime = 0.3f;
  auto* childPs = object("Smoke", Vec3(0.0f), live)->addComponent<ParticleSystem>();
  childPs->duration = 0.3f;
  childPs->startLifetime = 0.6f;
  SceneObject* fx = templateOf(live);
  wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileImpactFx = fx;
  p->ImpactFxDestructionTime = 10;  // the particles, not this, decide
  // The shot itself watches the particles, so it has to live longer than they do: 3 s of sound and
  // a 5 s lifetime against 0.9 s.
  p->projectileImpactSfx = AudioClip::silence("long thud", 3.0f);  // keeps the shot around
  p->destructionTime = 5;
  ASSERT_TRUE(runUntil([&] { return bool(p->impact()); }));
  ObjectRef impact = p->impact();
  const double hitAt = now();
  EXPECT_EQ(impact->rotation(), identityQuat());
  EXPECT_NEAR(impact->position().z, 2.8f, 0.25f);
  frames(1);
  // Looping must be off in the child as well, since a system that loops keeps emitting and the
  // effect would never run empty.
  for (auto* s : impact->getComponentsInChildren<ParticleSystem>(true)) EXPECT_FALSE(s->loop);
  ASSERT_TRUE(runUntil([&] { return !impact; }, 4));
  // About the effect's duration plus the smoke's lifetime.
  EXPECT_NEAR(now() - hitAt, 0.9, 0.15);
}

TEST_F(ProjectileTest, LegacyImpactDestroysItselfOrGoesAfterItsTime) {
  SceneObject* live = object("Dust");
  auto* emitter = live->addComponent<ParticleEmitter>();
  emitter->minEnergy = emitter->maxEnergy = 5;  // outlives the backstop
  SceneObject* fx = templateOf(live);
  wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileImpactFx = fx;
  // The particles live 5 s, so an effect that goes after 0.5 s was removed by this time limit and
  // not by its own autodestruct. The flag is checked separately.
  p->ImpactFxDestructionTime = 0.5f;
  // This shot has no sound and is gone by the end of the frame of its hit, so the impact has to be
  // caught from within that frame.
  watchImpact(p);
  ASSERT_TRUE(runUntil([&] { return bool(seenImpact); }));
  ObjectRef impact = seenImpact;
  const double hitAt = now();
  frames(1);
  EXPECT_TRUE(impact->getComponent<ParticleEmitter>()->autodestruct);
  ASSERT_TRUE(runUntil([&] { return !impact; }, 2));
  EXPECT_NEAR(now() - hitAt, 0.5, 0.05);
}

TEST_F(ProjectileTest, AnEffectLeftBehindByItsShotStillGoes) {
  // Without a sound the shot goes in the frame that handles the effect; the effect, though
  // no longer watched, is removed after ImpactFxDestructionTime.
  SceneObject* live = object("Burst");
  // At 60 s the particles cannot end within the 3 s the test waits, so only the time limit can
  // remove the effect.
  live->addComponent<ParticleSystem>()->duration = 60;
  SceneObject* fx = templateOf(live);
  wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileImpactFx = fx;
  p->ImpactFxDestructionTime = 1.5f;
  ObjectRef shotRef = &p->object();
  watchImpact(p);
  ASSERT_TRUE(runUntil([&] { return bool(seenImpact); }));
  ObjectRef impact = seenImpact;
  const double hitAt = now();
  frames(1);
  EXPECT_FALSE(shotRef);
  ASSERT_TRUE(runUntil([&] { return !impact; }, 3));
  EXPECT_NEAR(now() - hitAt, 1.5, 0.05);
}

TEST_F(ProjectileTest, ImpactSoundPlaysFirstThenTheShotGoes) {
  wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
  p->projectileImpactSfx = thud;
  p->destructionTime = 5;
  ObjectRef shotRef = &p->object();
  // The shot's audio source exists only after its first frame. It must be silent until the hit.
  frames(1);
  AudioSource* source = p->impactSource();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->playOnAwake());
  EXPECT_FALSE(source->loop());
  EXPECT_FALSE(source->isPlaying());
  // The shot becomes ready in the frame of the hit, so the time taken next is also the start of
  // the sound.
  ASSERT_TRUE(runUntil([&] { return p->readyToGo(); }));
  const double hitAt = now();
  EXPECT_EQ(source->clip(), thud);
  EXPECT_FLOAT_EQ(source->volume(), 0.01f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(shotRef);
  // The object has to live on to carry the sound, so it is only hidden, and its collider is off so
  // that it touches nothing more.
  EXPECT_FALSE(shotRef->getComponent<Collider>()->enabled());
  EXPECT_FALSE(shotRef->getComponent<RendererComponent>()->enabled());
  ASSERT_TRUE(runUntil([&] { return !shotRef; }));
  // The clip lasts 0.5 s, and the shot goes within two frames, about 0.03 s, of its end.
  EXPECT_NEAR(now() - hitAt, 0.5, 2 * kStep);
}

TEST_F(ProjectileTest, WithoutASoundTheShotGoesInTheFrameOfTheHit) {
  struct Case {
    const char* name;
    bool sfx, sourceEnabled;
  };
  for (const Case& c : {Case{"no sound", false, true}, Case{"its source switched off", true, false}}) {
    SCOPED_TRACE(c.name);
    SceneObject* w = wall("Wall", Vec3(0, 1, 3), Vec3(4, 4, 0.2f));
    Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
    if (c.sfx) p->projectileImpactSfx = thud;
    ObjectRef shotRef = &p->object();
    // The source must exist before it can be switched off below. A shot without a sound gets none
    // at all.
    frames(1);
    EXPECT_EQ(p->impactSource() != nullptr, c.sfx);
    if (!c.sourceEnabled) p->impactSource()->setEnabled(false);
    ASSERT_TRUE(runUntil([&] { return !shotRef || p->readyToGo(); }));  // p only while its object lives
    EXPECT_FALSE(shotRef);  // gone at the end of that very frame
    // Each case builds its own wall, so this one must be gone before the next shot flies.
    engine.destroy(w);
    frames(1);
  }
}

TEST_F(ProjectileTest, TheHiddenShotStaysWhereItStruckWhileItsSoundPlays) {
  // A glancing hit would otherwise carry the sound along the wall.
  wall("Wall", Vec3(0, 1, 3), Vec3(40, 4, 0.2f));
  // The shot meets the wall at 45 degrees. Its sideways 10 m/s could carry it up to 5 m in the
  // half second below, and the wall is wide enough not to end before that.
  Projectile* p = shot(Vec3(0, 1, 0), Vec3(10, 0, 10));
  p->projectileImpactSfx = AudioClip::silence("long thud", 1.0f);
  ObjectRef shotRef = &p->object();
  ASSERT_TRUE(runUntil([&] { return p->readyToGo(); }));
  // The position is read one frame after the hit, once the shot has come to rest.
  frames(1);
  const Vec3 struck = shotRef->position();
  seconds(0.5);
  ASSERT_TRUE(shotRef);
  EXPECT_LT(glm::distance(shotRef->position(), struck), 1e-3f);
}

TEST_F(ProjectileTest, NeverOutlivesItsDestructionTime) {
  struct Case {
    const char* name;
    bool wall;  // hits a wall early and waits for a long sound
  };
  // Both shots carry a 10 s sound, and the second one is already playing it when its time is up.
  // The lifetime of 0.75 s must win in both cases.
  for (const Case& c : {Case{"flying", false}, Case{"waiting for its sound", true}}) {
    SCOPED_TRACE(c.name);
    // The ball reaches this wall after about 0.08 s, which leaves most of the lifetime for
    // waiting. Without a wall it meets nothing on its way.
    SceneObject* w = c.wall ? wall("Wall", Vec3(0, 1, 1), Vec3(4, 4, 0.2f)) : nullptr;
    Projectile* p = shot(Vec3(0, 1, 0), Vec3(0, 0, 10));
    p->destructionTime = 0.75f;
    p->projectileImpactSfx = AudioClip::silence("very long thud", 10.0f);
    ObjectRef shotRef = &p->object();
    // The lifetime is measured from the shot's first frame, so the clock is read after it. At 0.7
    // s the shot must still be there, which shows that it does not go early.
    frames(1);
    const double startedAt = now();
    seconds(0.7);
    EXPECT_TRUE(shotRef);
    ASSERT_TRUE(runUntil([&] { return !shotRef; }, 1));
    EXPECT_NEAR(now() - startedAt, 0.75, 2 * kStep);
    if (w) engine.destroy(w);
    frames(1);
  }
}

}  // namespace
}  // namespace player_test
