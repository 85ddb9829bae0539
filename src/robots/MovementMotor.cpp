/*
 * Base of the motors: it stores a controller's wishes and finds the rigid body that derived motors
 * move.
 */
#include "robots/MovementMotor.h"

namespace game {

void MovementMotor::reflect(platform::TypeBuilder<MovementMotor>& t) {
  t.field("movementDirection", &MovementMotor::movementDirection);
  t.field("movementTarget", &MovementMotor::movementTarget);
  t.field("facingDirection", &MovementMotor::facingDirection);
}

void MovementMotor::onCreate() {
  body_ = object().getComponent<platform::RigidBody>();
  // Derived motors set the flag in their constructor, before this runs; those that need no body
  // stay silent.
  if (needsBody_ && !body_)
    engine().log().warning(typeName() + " on " + object().name() + " has no RigidBody to move; it stands still",
                           platform::ObjectRef(&object()));
}

platform::Vec3 wantedFacing(const MovementMotor& m) {
  return m.facingDirection != platform::Vec3(0.0f) ? m.facingDirection : m.movementDirection;
}

}  // namespace game

COGMARCH_REGISTER(game::MovementMotor)
