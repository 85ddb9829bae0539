/*
 * Steers a floating body in each physics step by adding a force towards the wanted velocity and a
 * torque towards the wanted spin. Both are proportional to what is still missing, so they fade as
 * the body reaches the wish. Contact with things that have no rigid body adds upward speed
 * separately.
 */
#include "robots/HoverMovementMotor.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Quat;
using platform::Vec3;

void HoverMovementMotor::reflect(platform::TypeBuilder<HoverMovementMotor>& t) {
  t.base<MovementMotor>();
  t.field("flyingSpeed", &HoverMovementMotor::flyingSpeed);
  t.field("flyingSnappyness", &HoverMovementMotor::flyingSnappyness);
  t.field("turningSpeed", &HoverMovementMotor::turningSpeed);
  t.field("turningSnappyness", &HoverMovementMotor::turningSnappyness);
  t.field("bankingAmount", &HoverMovementMotor::bankingAmount);
}

void HoverMovementMotor::everyPhysicsStep() {
  platform::RigidBody* rb = body();
  if (!rb) return;
  Vec3 wanted = movementDirection * flyingSpeed;
  rb->addForce((wanted - rb->velocity()) * flyingSnappyness, platform::ForceMode::Acceleration);

  Vec3 facing = wantedFacing(*this);
  // Without a facing wish no torque is added at all, neither turning nor banking, and the present
  // spin is left as it is.
  if (facing == Vec3(0.0f)) return;
  Quat needed = platform::lookRotation(facing, platform::kUp) * glm::inverse(rb->rotation());
  // The same turn written the short way round, so the angle stays within 0..180.
  if (needed.w < 0) needed = -needed;
  needed = glm::normalize(needed);
  float angle = 2.0f * std::acos(std::clamp(needed.w, -1.0f, 1.0f)) * platform::kRad2Deg;
  float s = std::sqrt(std::max(0.0f, 1.0f - needed.w * needed.w));
  // Near zero turn the sine vanishes and the axis is undefined; a zero axis avoids the division
  // and asks for no spin.
  Vec3 axis = s > 1e-6f ? Vec3(needed.x, needed.y, needed.z) / s : Vec3(0.0f);
  // The angle in degrees serves directly as the spin: with a cap of 3, being 90 degrees off asks
  // for 3 and being 2 degrees off asks for 2.
  Vec3 wantedSpin = axis * std::clamp(angle, -turningSpeed, turningSpeed);
  Vec3 spinChange = wantedSpin - rb->angularVelocity();
  float banking = glm::dot(movementDirection, -object().right());
  rb->addTorque(spinChange * turningSnappyness + object().forward() * banking * bankingAmount);
}

void HoverMovementMotor::onContactStay(const platform::Collision& c) {
  platform::RigidBody* rb = body();
  // Notifications reach a switched-off motor too; only a running one lifts itself.
  if (!rb || !isActiveAndEnabled() || c.rigidbody) return;
  rb->setVelocity(rb->velocity() + platform::kUp * engine().time().fixedDeltaTime * kLiftWhileScraping);
}

}  // namespace game

COGMARCH_REGISTER(game::HoverMovementMotor)
