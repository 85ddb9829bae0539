// Tap-to-shoot, pushing loose bodies with the character controller, and the random kick.

#include <gtest/gtest.h>

#include "platform/packages/character_motor.h"
#include "player/AddForce.h"
#include "player/ExampleShoot.h"
#include "player/FPSInteraction.h"
#include "player/PlayerHealth.h"
#include "player/Projectile.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::ExampleShoot;
using game::Projectile;

// Drives tap-to-shoot, character pushes and the random kick in small physics worlds, then reads
// back bullets, velocities and damage. The shooting tests put the shooter on a camera parented to
// the player, turn the camera to aim, and count the clones that a press leaves in the world. The
// pushing tests hand made-up contacts straight to the push component, and one lets the controller
// walk into the crate itself. The kick test copies the engine's random generator beforehand to
// work out the force it should see.
struct ShootTest : PlayerWorld {
  SceneObject* player = object("Player", Vec3(0, 1, 0));
  SceneObject* camera = object("Camera", Vec3(0, 1.6f, 0), player);  // 0.6 m above the body's centre
  game::PlayerHealth* health = nullptr;
  ExampleShoot* shooter = nullptr;
  SceneObject* bullet = nullptr;  // the template
  std::shared_ptr<Texture2D> hole = Texture2D::solid(Color(0, 0, 0, 1), 2, 2, "hole");

  ShootTest() {
    Projectile::creatureTypes().push_back(TestCreature::kTypeName);
    wall("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    player->setTag("Player");
    player->addComponent<CharacterController>();
    player->addComponent<CharacterMotor>();
    health = player->addComponent<game::PlayerHealth>();
    SceneObject* live = object("Bullet");
    live->addComponent<SphereCollider>()->setRadius(0.05f);
    bullet = engine.makeTemplate(*live);
    // The source object goes once the template is made, so the shots are the bullets left in the
    // world.
    engine.destroyNow(live);
    shooter = camera->addComponent<ExampleShoot>();
    shooter->bulletTemplate = bullet;
  }
  // The list of creature types is shared by all projectiles and outlives the fixture, so the entry
  // added in the constructor is taken out again for later tests.
  ~ShootTest() override { std::erase(Projectile::creatureTypes(), std::string(TestCreature::kTypeName)); }

  // Finds shots by the name a clone of "Bullet" gets, so renaming the template's source object
  // would make every count 0. The pointers go stale once a bullet is destroyed.
  std::vector<SceneObject*> bullets() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : engine.allObjects())
      if (o->name() == "Bullet(Clone)") out.push_back(o);
    return out;
  }
};

TEST_F(ShootTest, ATapFiresOneBulletAlongTheShootersForwardAxis) {
  camera->setLocalEulerAngles(Vec3(0, 90, 0));  // looking along +x
  frames(1);
  press();
  frames(1);
  auto shots = bullets();
  ASSERT_EQ(shots.size(), 1u);
  SceneObject* b = shots[0];
  auto* projectile = b->getComponent<Projectile>();
  auto* body = b->getComponent<RigidBody>();
  ASSERT_NE(projectile, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(glm::distance(b->position(), camera->position()), 0, 1e-5f);  // not moved yet
  EXPECT_NEAR(angleBetween(b->rotation(), camera->rotation()), 0, 1e-3f);
  EXPECT_FALSE(body->useGravity());
  EXPECT_NEAR(glm::distance(body->velocity(), Vec3(15, 0, 0)), 0, 1e-3f);
  EXPECT_FLOAT_EQ(projectile->damage, 10);
  EXPECT_FALSE(projectile->playerTarget);
  // The camera sits inside the player's body, so without this exemption the bullet would collide
  // with its own shooter at once.
  EXPECT_TRUE(physics->collisionIgnored(*b->getComponent<Collider>(), *player->getComponent<Collider>()));
  // Holding the button fires no more; the next press does.
  frames(5);
  EXPECT_EQ(bullets().size(), 1u);
  release();
  frames(1);
  tap();
  frames(1);
  EXPECT_EQ(bullets().size(), 2u);
}

TEST_F(ShootTest, TapsAreIgnoredOnceTheHealthIsGone) {
  struct Case {
    float health;
    size_t bullets;
  };
  // The limit is strictly above 0: 0.01 still fires, exactly 0 does not.
  for (const Case& c : {Case{100, 1}, Case{0.01f, 1}, Case{0, 0}, Case{-3, 0}}) {
    SCOPED_TRACE(c.health);
    health->health = c.health;
    frames(1);
    tap();
    frames(1);
    EXPECT_EQ(bullets().size(), c.bullets);
    // Bullets left over from one case would be counted in the next; the frame afterwards lets the
    // removal take effect.
    for (SceneObject* b : bullets()) engine.destroy(b);
    frames(1);
  }
}

TEST_F(ShootTest, WithoutAPlayerNothingFires) {
  // The player object, its health and the camera all stay; losing the tag alone stops the shot.
  player->setTag("");
  frames(1);
  tap();
  frames(1);
  EXPECT_TRUE(bullets().empty());
}

TEST_F(ShootTest, PassesOnOnlyTheImpactSettingsItHas) {
  // The template's own Projectile keeps what the shooter leaves unset.
  engine.destroyNow(bullet);
  SceneObject* live = object("Bullet");
  live->addComponent<SphereCollider>()->setRadius(0.05f);
  auto* own = live->addComponent<Projectile>();
  // 4 and 7 differ from the 10 the shooter hands over, so each value read back shows who set it.
  own->decalsDestructionTime = 4;
  own->ImpactFxDestructionTime = 7;
  bullet = engine.makeTemplate(*live);
  engine.destroyNow(live);
  shooter->bulletTemplate = bullet;
  shooter->projectileDecal = hole;
  frames(1);
  tap();
  frames(1);
  ASSERT_EQ(bullets().size(), 1u);
  auto* p = bullets()[0]->getComponent<Projectile>();
  EXPECT_EQ(p->projectileDecal, hole);
  EXPECT_FLOAT_EQ(p->decalsDestructionTime, 10);  // passed with the decal
  EXPECT_FALSE(p->projectileImpactFx);
  EXPECT_FLOAT_EQ(p->ImpactFxDestructionTime, 7);  // no effect given: untouched
  EXPECT_EQ(p->projectileImpactSfx, nullptr);
}

TEST_F(ShootTest, BulletsLeaveThePlayerAndHurtCreaturesOnly) {
  // The creature is 5 m ahead at camera height. At 15 m/s without gravity the bullet needs about
  // 0.33 s, well inside the half second given.
  SceneObject* creature = receiver<TestCreature>("Ghoul", Vec3(0, 1.6f, 5));
  SceneObject* crate = wall("Crate", Vec3(3, 1.6f, 0), Vec3(1, 1, 1));
  shooter->projectileDecal = hole;
  frames(1);
  tap();  // straight ahead, at the creature
  frames(1);
  seconds(0.5);
  EXPECT_EQ(creature->getComponent<TestCreature>()->gotHit, std::vector<float>{10});
  EXPECT_TRUE(creature->getComponent<TestCreature>()->subtracted.empty());
  EXPECT_FLOAT_EQ(health->health, 100);  // never hit the player it started inside
  camera->setLocalEulerAngles(Vec3(0, 90, 0));  // at the crate
  tap();
  frames(1);
  seconds(0.5);
  SceneObject* decals = engine.find(Projectile::kDecalsName);
  ASSERT_NE(decals, nullptr);
  // One decal after two shots: the crate got it, the creature did not.
  ASSERT_EQ(decals->childCount(), 1u);
  // The crate's near face is at x = 3 - 0.5 = 2.5, where the decal should sit.
  EXPECT_NEAR(decals->child(0)->position().x, crate->position().x - 0.5f, 0.3f);
  EXPECT_TRUE(bullets().empty());
}

// Members are initialised in declaration order, and the later ones use `player` and `crate`, so
// the order must stay.
struct PushTest : PlayerWorld {
  SceneObject* player = object("Player", Vec3(0, 1, 0));
  CharacterController* controller = player->addComponent<CharacterController>();
  game::FPSInteraction* push = player->addComponent<game::FPSInteraction>();
  SceneObject* crate = wall("Crate", Vec3(0, 0.5f, 2), Vec3(1, 1, 1));
  RigidBody* body = crate->addComponent<RigidBody>();

  ControllerHit hitAlong(Vec3 direction, Collider* c = nullptr) {
    ControllerHit h;
    h.controller = controller;
    h.collider = c ? c : crate->getComponent<Collider>();
    // Taken from the collider, so body and collider of the made-up contact agree.
    h.rigidbody = h.collider->attachedBody();
    h.moveDirection = direction;
    return h;
  }
};

TEST_F(PushTest, PushesUnlessComingDownOntoTheBody) {
  struct Case {
    Vec3 direction;
    bool pushed;
  };
  const Case cases[] = {
      {{0, 0, 1}, true},
      {glm::normalize(Vec3(0.6f, 0.3f, 0.8f)), true},
      {{0.954f, -0.3f, 0}, true},  // exactly the limit still pushes
      {{0.953f, -0.301f, 0}, false},
      {{0, -1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction.y);
    // Without the reset, a case that must not push would still show the speed of the case before.
    body->setVelocity(Vec3(0.0f));
    push->pushPower = 3;
    push->onControllerHit(hitAlong(c.direction));
    // The vertical part is dropped without renormalising. The slanted case has a direction of
    // about (0.575, 0.287, 0.766) and ends at (1.72, 0, 2.30), a little slower than 3.
    const Vec3 expected = c.pushed ? Vec3(c.direction.x, 0, c.direction.z) * 3.0f : Vec3(0.0f);
    EXPECT_NEAR(glm::distance(body->velocity(), expected), 0, 1e-5f);
  }
}

TEST_F(PushTest, LeavesKinematicAndStaticCollidersAlone) {
  body->setKinematic(true);
  push->onControllerHit(hitAlong(Vec3(0, 0, 1)));
  EXPECT_EQ(body->velocity(), Vec3(0.0f));
  SceneObject* pillar = wall("Pillar", Vec3(5, 1, 0), Vec3(1, 2, 1));
  push->onControllerHit(hitAlong(Vec3(1, 0, 0), pillar->getComponent<Collider>()));  // nothing to push
}

TEST_F(PushTest, WalkingIntoACrateSetsItMoving) {
  wall("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  frames(1);
  // At most 40 moves of 0.05 m, 2 m in all, while the crate's near face is 1.5 m away. The cap
  // ends the loop if the crate stays put.
  for (int i = 0; i < 40 && body->velocity().z <= 0; ++i) {
    controller->move(Vec3(0, 0, 0.05f));
    frames(1);
  }
  EXPECT_GT(crate->position().z, 2.0f);
  EXPECT_GT(body->velocity().z, 0.0f);
}

TEST_F(PlayerWorld, AddForceKicksOnEachPressWithSeededDraws) {
  SceneObject* o = object("Box", Vec3(0, 5, 0));
  auto* body = o->addComponent<RigidBody>();
  // With gravity off, the kick is the sole source of velocity.
  body->setUseGravity(false);
  o->addComponent<BoxCollider>();
  o->addComponent<game::AddForce>()->strength = 50;
  engine.runFrames(3, 0.02f);
  EXPECT_EQ(body->velocity(), Vec3(0.0f));
  // A copy, so drawing from it leaves the engine's own sequence untouched. It must be made before
  // the tap, and the draws must keep the order x, y, z.
  Random expected = engine.random();
  const float x = expected.range(-50.0f, 50.0f), y = expected.range(-50.0f, 50.0f), z = expected.range(-50.0f, 50.0f);
  tap();
  engine.runFrames(1, 0.02f);  // the force is applied in the next physics step
  engine.runFrames(1, 0.02f);
  // One step of a force on 1 kg: velocity change = force × step.
  EXPECT_NEAR(glm::distance(body->velocity(), Vec3(x, y, z) * 0.02f), 0, 1e-3f);
}

}  // namespace
}  // namespace player_test
