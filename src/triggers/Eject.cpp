/*
 * Applies its force and torque a single time from start(), so later changes to the fields do
 * nothing; without a rigid body it has no effect.
 */
#include "triggers/Eject.h"

#include "platform/physics/physics.h"

namespace game {

void Eject::reflect(platform::TypeBuilder<Eject>& t) {
  t.field("force", &Eject::force);
  t.field("torque", &Eject::torque);
}

void Eject::start() {
  auto* body = getComponent<platform::RigidBody>();
  if (!body) return;
  body->setUseGravity(true);
  body->addForce(force);
  body->addTorque(torque);
}

}  // namespace game

COGMARCH_REGISTER(game::Eject)
