/*
 * Turns the wishes of the base motor into spin and speed of the rigid body in the physics step,
 * and aims the head after the frame's animation. The body steers by the movement wish and the head
 * by the facing wish, so the mech can walk one way and look another.
 */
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
  t.state("headPose", &MechMovementMotor::headPose);
  t.state("headWritten", &MechMovementMotor::headWritten);
  t.state("headAimed", &MechMovementMotor::headAimed);
}

void MechMovementMotor::everyPhysicsStep() {
  platform::RigidBody* rb = body();
  if (!rb) return;
  const float dt = engine().time().deltaTime;
  const Vec3 forward = object().forward();
  const bool moving = movementDirection != Vec3(0.0f);
  // The spin wanted shrinks with the angle left: 90 degrees off asks for 27 degrees per second, 10
  // degrees off for 3.
  float turn = moving ? 0.3f * flatYawTo(forward, movementDirection) : 0.0f;
  const float cap = glm::radians(turningSpeed);
  Vec3 targetSpin = platform::kUp * glm::clamp(glm::radians(turn), -cap, cap);
  // Spin changes by at most three times the cap per second, so full turning speed takes a third of
  // a second from rest.
  rb->setAngularVelocity(platform::moveTowards(rb->angularVelocity(), targetSpin, dt * cap * 3));

  if (moving) {
    float a = platform::angleBetween(forward, movementDirection);
    // Between 5 and 25 degrees the earlier answer stands, so a heading near one limit does not
    // make the mech stop and start.
    if (a > 25) facingInRightDirection = false;
    else if (a < 5) facingInRightDirection = true;
  }

  // Told to stand, it stands: no wish has no direction to be facing.
  Vec3 vertical(0, rb->velocity().y, 0);
  // The present vertical speed goes into the target, so walking does not cancel a fall.
  Vec3 target = moving && facingInRightDirection ? forward * walkingSpeed + vertical : vertical;
  rb->setVelocity(platform::moveTowards(rb->velocity(), target, dt * walkingSpeed * 3));
}

void MechMovementMotor::afterFrame() {
  platform::SceneObject* h = head.get();
  if (!h || facingDirection == Vec3(0.0f)) return;
  headRotation = platform::rotateTowards(headRotation, platform::lookRotation(facingDirection, platform::kUp),
                                         aimingSpeed * engine().time().deltaTime);
  const platform::Quat bodyRotation = object().rotation();
  // The head's pose relative to the body, as this frame's animation left it; one that no clip
  // posed still holds last frame's aim, and keeps the pose it had before.
  platform::Quat posedLocal = glm::inverse(bodyRotation) * h->rotation();
  if (headAimed && platform::angleBetween(posedLocal, headWritten) < 1e-3f) posedLocal = headPose;
  headPose = posedLocal;
  // The turned aim takes the place of the body's rotation under the local pose, so the animation's
  // own head movement survives.
  h->setRotation(headRotation * glm::inverse(bodyRotation) * (bodyRotation * posedLocal));
  headWritten = glm::inverse(bodyRotation) * h->rotation();
  headAimed = true;
}

}  // namespace game

COGMARCH_REGISTER(game::MechMovementMotor)
