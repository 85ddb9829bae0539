/*
 * Answers a controller contact by overwriting the velocity of the touched body, unless that body
 * is missing or kinematic.
 */
#include "player/FPSInteraction.h"

#include "platform/physics/physics.h"

namespace game {

void FPSInteraction::reflect(platform::TypeBuilder<FPSInteraction>& t) {
  t.field("pushPower", &FPSInteraction::pushPower);
}

void FPSInteraction::onControllerHit(const platform::ControllerHit& hit) {
  platform::RigidBody* body = hit.collider ? hit.collider->attachedBody() : nullptr;
  if (!body || body->isKinematic()) return;
  if (hit.moveDirection.y < kLowestPushDirection) return;
  // Replaces the old velocity, vertical part included: direction (0.6, -0.2, 0.8) at power 2 gives
  // (1.2, 0, 1.6).
  body->setVelocity(platform::Vec3(hit.moveDirection.x, 0, hit.moveDirection.z) * pushPower);
}

COGMARCH_REGISTER(game::FPSInteraction)

}  // namespace game
