#include "robots/FreeMovementMotor.h"

namespace game {

using platform::Vec3;

void FreeMovementMotor::reflect(platform::TypeBuilder<FreeMovementMotor>& t) {
  t.base<MovementMotor>();
  t.field("walkingSpeed", &FreeMovementMotor::walkingSpeed);
  t.field("walkingSnappyness", &FreeMovementMotor::walkingSnappyness);
  t.field("turningSmoothing", &FreeMovementMotor::turningSmoothing);
}

void FreeMovementMotor::everyPhysicsStep() {
  platform::RigidBody* rb = body();
  if (!rb) return;
  Vec3 change = movementDirection * walkingSpeed - rb->velocity();
  if (rb->useGravity()) change.y = 0;  // falling and climbing are gravity's business
  rb->addForce(change * walkingSnappyness, platform::ForceMode::Acceleration);

  Vec3 facing = wantedFacing(*this);
  if (facing == Vec3(0.0f)) {
    rb->setAngularVelocity(Vec3(0.0f));
    return;
  }
  Vec3 forward = object().forward();
  forward.y = 0;
  facing.y = 0;
  float angle = platform::signedAngle(forward, facing, platform::kUp);
  // The error in degrees is used as the rate itself: a large turn spins at the body's cap.
  rb->setAngularVelocity(platform::kUp * angle * turningSmoothing);
}

}  // namespace game

COGMARCH_REGISTER(game::FreeMovementMotor)
