/*
 * Flies a body at its target by force and turns it by setting the angular velocity directly. Each
 * physics step smooths the direction to the target, adds a sideways weave and subtracts the
 * current velocity. Whether the target lies ahead then decides the force applied and how hard the
 * body turns.
 */
#include "robots/KamikazeMovementMotor.h"

namespace game {

using platform::Vec3;

void KamikazeMovementMotor::reflect(platform::TypeBuilder<KamikazeMovementMotor>& t) {
  t.base<MovementMotor>();
  t.field("flyingSpeed", &KamikazeMovementMotor::flyingSpeed);
  t.field("zigZagness", &KamikazeMovementMotor::zigZagness);
  t.field("zigZagSpeed", &KamikazeMovementMotor::zigZagSpeed);
  t.field("oriantationMultiplier", &KamikazeMovementMotor::oriantationMultiplier);
  t.field("backtrackIntensity", &KamikazeMovementMotor::backtrackIntensity);
  t.state("smoothedDirection", &KamikazeMovementMotor::smoothedDirection);
}

float flatYawTo(Vec3 forward, Vec3 wanted) {
  Vec3 f = platform::projectOnPlane(forward, platform::kUp);
  Vec3 w = platform::projectOnPlane(wanted, platform::kUp);
  float angle = platform::angleBetween(f, w);
  // The cross product gives the side: from (0,0,1) to (1,0,0) it points up and the result is +90,
  // the other way round -90. Exactly opposite directions give +180.
  return glm::dot(platform::kUp, glm::cross(f, w)) >= 0 ? angle : -angle;
}

void KamikazeMovementMotor::everyPhysicsStep() {
  platform::RigidBody* rb = body();
  if (!rb) return;
  const float dt = engine().time().deltaTime;
  const float t = static_cast<float>(engine().time().time);
  Vec3 dir = platform::normalizedOrZero(movementTarget - object().position());
  // The triangle wave runs from -1 to 1, so the weave swings between full left and full right; at
  // a zigZagSpeed of 2.5 one cycle takes 4 / 2.5 = 1.6 s.
  Vec3 zigzag = object().right() * (platform::pingPong(t * zigZagSpeed, 2.0f) - 1.0f) * zigZagness;
  smoothedDirection = platform::slerp(smoothedDirection, dir, dt * 3.0f);
  Vec3 force = smoothedDirection * flyingSpeed + zigzag - rb->velocity();
  float multiplier = 1;
  // A dot product of 0.8 is an angle of about 37 degrees off the nose.
  if (glm::dot(dir, object().forward()) > 0.8f) {
    rb->addForce(force);
  } else {
    rb->addForce(-force * backtrackIntensity);
    multiplier = oriantationMultiplier;
  }
  if (smoothedDirection == Vec3(0.0f)) {
    rb->setAngularVelocity(Vec3(0.0f));
    return;
  }
  // The degree value is the rate itself, as with the other robot motors.
  rb->setAngularVelocity(platform::kUp * flatYawTo(object().forward(), smoothedDirection) * 0.2f * multiplier);
}

}  // namespace game

COGMARCH_REGISTER(game::KamikazeMovementMotor)
