/*
 * Steers a bullet towards the object tagged "Player" and tests a sphere around it for hits.
 * onEnable sets up each flight afresh, so a reused copy starts with a new direction, target, clock
 * and lean. everyFrame then turns and moves the bullet before testing for touches at the new
 * position.
 */
#include "robots/SeekerBullet.h"

#include <cmath>
#include "platform/physics/physics.h"
#include "robots/Health.h"
#include "robots/cache/Spawner.h"

namespace game {

using platform::Vec3;

void SeekerBullet::reflect(platform::TypeBuilder<SeekerBullet>& t) {
  t.field("speed", &SeekerBullet::speed);
  t.field("lifeTime", &SeekerBullet::lifeTime);
  t.field("damageAmount", &SeekerBullet::damageAmount);
  t.field("forceAmount", &SeekerBullet::forceAmount);
  t.field("radius", &SeekerBullet::radius);
  t.field("seekPrecision", &SeekerBullet::seekPrecision);
  t.field("ignoreLayers", &SeekerBullet::ignoreLayers);
  t.field("noise", &SeekerBullet::noise);
  t.field("explosionTemplate", &SeekerBullet::explosionTemplate);
  t.state("dir", &SeekerBullet::dir);
  t.state("spawnTime", &SeekerBullet::spawnTime);
  t.state("targetObject", &SeekerBullet::targetObject);
  t.state("sideBias", &SeekerBullet::sideBias);
}

void SeekerBullet::onEnable() {
  dir = object().forward();
  targetObject = engine().findWithTag("Player");
  spawnTime = static_cast<float>(engine().time().time);
  // A value from -1 to 1 taken from the clock, so bullets enabled at different moments lean by
  // different amounts and to either side.
  sideBias = std::sin(spawnTime * 5.0f);
}

void SeekerBullet::everyFrame() {
  const float now = static_cast<float>(engine().time().time);
  const float dt = engine().time().deltaTime;
  // Handed back, but this frame's flight and touch still happen.
  if (now > spawnTime + lifeTime) Spawner::Destroy(&object());

  if (platform::SceneObject* target = targetObject.get()) {
    Vec3 right = object().right();
    // pingPong swings between 0 and 1, so the offset runs from -0.5 to 0.5 times noise: a noise of
    // 2 sways the aim up to 1 metre each way.
    Vec3 aim = target->position() + right * (platform::pingPong(now, 1.0f) - 0.5f) * noise;
    Vec3 toAim = aim - object().position();
    float distance = glm::length(toAim);
    Vec3 wanted = platform::normalizedOrZero(toAim);
    // With a lifeTime of 1.5 the lean lasts 0.3 s. It adds at most half a unit sideways to the
    // unit direction.
    if (distance > kFanOutMinDistance && now - spawnTime < kFanOutShare * lifeTime) wanted += right * 0.5f * sideBias;
    // Turns by a share of the angle: a 0.02 s frame at precision 1.3 covers 0.026 of it.
    dir = platform::slerp(dir, wanted, dt * seekPrecision);
    object().setRotation(platform::lookRotation(dir, platform::kUp));
    object().setPosition(object().position() + dir * speed * dt);
  }

  auto* physics = engine().module<platform::PhysicsWorld>();
  if (!physics) return;
  // The mask is inverted, so ignoreLayers 0 tests every layer.
  physics->overlapSphere(object().position(), radius, touched_, ~ignoreLayers);
  bool hitSomething = false;
  for (platform::Collider* c : touched_) {
    // Triggers neither take damage nor stop the bullet.
    if (c->isTrigger()) continue;
    hitSomething = true;
    if (auto* health = c->object().getComponent<Health>()) health->OnDamage(damageAmount, -object().forward());
    if (platform::RigidBody* body = c->attachedBody()) {
      Vec3 push = object().forward() * forceAmount;
      push.y = 0;
      body->addForce(push, platform::ForceMode::Impulse);
    }
  }
  // Decided after the loop, so everything touched is hurt and pushed but only one explosion
  // appears.
  if (!hitSomething) return;
  Spawner::Destroy(&object());
  Spawner::Spawn(explosionTemplate, object().position(), object().rotation());
}

}  // namespace game

COGMARCH_REGISTER(game::SeekerBullet)
