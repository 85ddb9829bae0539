#include "robots/MechMovementMotor.h"

#include "robots/KamikazeMovementMotor.h"

namespace game {

using platform::Vec3;

void MechMovementMotor::reflect(platform::TypeBuilder<MechMovementMotor>& t) {
  t.base<MovementMotor>();
  t.field("walkingSpeed", &MechMovementMotor::walkingSpeed);
  t.field("turningSpeed", &MechMovementMotor::turningSpeed);
  t.field("aimingSpeed", &MechMovementMotor::aimingSpeed);
  t.field("head", &MechMovementMotor::head);
  t.state("facingInRightDirection", &MechMovementMotor::facingInRightDirection);
  t.state("headRotation", &MechMovementMotor::headRotation);
}

void MechMovementMotor::everyPhysicsStep() {
  platform::RigidBody* rb = body();
  if (!rb) return;
  const float dt = engine().time().deltaTime;
  const Vec3 forward = object().forward();
  const bool moving = movementDirection != Vec3(0.0f);
  float turn = moving ? 0.3f * flatYawTo(forward, movementDirection) : 0.0f;
  const float cap = glm::radians(turningSpeed);
  Vec3 targetSpin = platform::kUp * glm::clamp(glm::radians(turn), -cap, cap);
  rb->setAngularVelocity(platform::moveTowards(rb->angularVelocity(), targetSpin, dt * cap * 3));

  float a = platform::angleBetween(forward, movementDirection);
  if (a > 25) facingInRightDirection = false;
  else if (a < 5) facingInRightDirection = true;

  Vec3 vertical(0, rb->velocity().y, 0);
  Vec3 target = facingInRightDirection ? forward * walkingSpeed + vertical : vertical;
  rb->setVelocity(platform::moveTowards(rb->velocity(), target, dt * walkingSpeed * 3));
}

void MechMovementMotor::afterFrame() {
  platform::SceneObject* h = head.get();
  if (!h || facingDirection == Vec3(0.0f)) return;
  headRotation = platform::rotateTowards(headRotation, platform::lookRotation(facingDirection, platform::kUp),
                                         aimingSpeed * engine().time().deltaTime);
  platform::Quat posed = h->rotation();
  if (headAimed && platform::angleBetween(posed, headWritten) < 1e-3f) posed = headPose;
  headPose = posed;
  h->setRotation(headRotation * glm::inverse(object().rotation()) * posed);
  headWritten = h->rotation();
  headAimed = true;
}

}  // namespace game

COGMARCH_REGISTER(game::MechMovementMotor)
