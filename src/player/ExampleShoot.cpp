/*
 * Turns a primary pointer press into a configured bullet. start looks the player up once by tag;
 * everyFrame copies that player's health and calls fire only while it is above zero; fire spawns
 * the bullet, fills in its Projectile and sends it off. What the bullet does on impact is left to
 * Projectile.
 */
#include "player/ExampleShoot.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "player/PlayerHealth.h"
#include "player/Projectile.h"

namespace game {

void ExampleShoot::reflect(platform::TypeBuilder<ExampleShoot>& t) {
  t.field("bulletTemplate", &ExampleShoot::bulletTemplate);
  t.field("bulletSpeed", &ExampleShoot::bulletSpeed);
  t.field("damageAmount", &ExampleShoot::damageAmount);
  t.field("decalsDestructionTime", &ExampleShoot::decalsDestructionTime);
  t.field("impactFxDestructionTime", &ExampleShoot::impactFxDestructionTime);
  t.field("projecitleImpactFx", &ExampleShoot::projecitleImpactFx);
  t.field("projectileDecal", &ExampleShoot::projectileDecal);
  t.field("projectileImpactSfx", &ExampleShoot::projectileImpactSfx);
  t.state("player", &ExampleShoot::player_);
  t.state("playerHealth", &ExampleShoot::playerHealth_);
}

// Looked up once, here: without a player at this moment, everyFrame keeps returning before it
// reads any input.
void ExampleShoot::start() { player_ = engine().findWithTag("Player"); }

void ExampleShoot::everyFrame() {
  platform::SceneObject* player = player_.get();
  if (!player) return;
  auto* health = player->getComponent<PlayerHealth>();
  if (!health) return;
  // Copied anew each frame, so the test below goes by current health and not by the value at
  // start.
  playerHealth_ = health->health;
  platform::Input* input = engine().module<platform::Input>();
  if (playerHealth_ > 0 && input && input->pointerButtonDown(0)) fire();
}

platform::SceneObject* ExampleShoot::fire() {
  platform::SceneObject* original = bulletTemplate.get();
  if (!original) return nullptr;
  platform::SceneObject* bullet = engine().spawn(*original, object().position(), object().rotation());
  auto* projectile = bullet->getComponent<Projectile>();
  // The template may lack a Projectile or a RigidBody. The missing one is added to the copy, so
  // the lines below can use both pointers unchecked.
  if (!projectile) projectile = bullet->addComponent<Projectile>();
  auto* body = bullet->getComponent<platform::RigidBody>();
  if (!body) body = bullet->addComponent<platform::RigidBody>();
  // The bullet starts inside the player's own collider.
  platform::PhysicsWorld* physics = engine().module<platform::PhysicsWorld>();
  platform::SceneObject* player = player_.get();
  auto* bulletCollider = bullet->getComponent<platform::Collider>();
  auto* playerCollider = player ? player->getComponent<platform::Collider>() : nullptr;
  if (physics && bulletCollider && playerCollider) physics->ignoreCollision(*bulletCollider, *playerCollider);
  body->setUseGravity(false);
  projectile->damage = damageAmount;
  // An unset decal, effect or sound leaves what the bullet's own Projectile already carries, and
  // the matching lifetime is then left alone too.
  if (projectileDecal) {
    projectile->projectileDecal = projectileDecal;
    projectile->decalsDestructionTime = decalsDestructionTime;
  }
  if (projecitleImpactFx) {
    projectile->projectileImpactFx = projecitleImpactFx;
    projectile->ImpactFxDestructionTime = impactFxDestructionTime;
  }
  if (projectileImpactSfx) projectile->projectileImpactSfx = projectileImpactSfx;
  body->setVelocity(object().forward() * bulletSpeed);
  return bullet;
}

COGMARCH_REGISTER(game::ExampleShoot)

}  // namespace game
