/*
 * Turns the input axes into one controller move per frame for a body that walks, falls and jumps.
 * Each frame starts from the ground state left by the previous move, picks the vertical speed from
 * it, moves, and stores the new ground state for the next frame. The vertical part of the velocity
 * carries over between frames, while the horizontal part is worked out afresh from the input.
 */
#include "platform/packages/character_motor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace platform {

void CharacterMotor::reflect(TypeBuilder<CharacterMotor>& t) {
  t.field("canControl", &CharacterMotor::canControl)
      .field("maxForwardSpeed", &CharacterMotor::maxForwardSpeed)
      .field("maxBackwardSpeed", &CharacterMotor::maxBackwardSpeed)
      .field("maxSidewaysSpeed", &CharacterMotor::maxSidewaysSpeed)
      .field("gravity", &CharacterMotor::gravity)
      .field("jumpHeight", &CharacterMotor::jumpHeight)
      .field("maxFallSpeed", &CharacterMotor::maxFallSpeed)
      .state("jumping", &CharacterMotor::jumping_)
      .state("grounded", &CharacterMotor::grounded_)
      .state("velocity", &CharacterMotor::velocity_)
      .state("controller", &CharacterMotor::controller_);
}

void CharacterMotor::onCreate() { controller_ = object().getComponent<CharacterController>(); }

// Searches again on each call while the reference is empty, so a controller added later is picked
// up; the warning is logged once.
CharacterController* CharacterMotor::controller() {
  if (!controller_) controller_ = object().getComponent<CharacterController>();
  if (!controller_ && !warned_) {
    warned_ = true;
    engine().log().warning("CharacterMotor needs a CharacterController on " + object().name(), &object());
  }
  return controller_.get();
}

Vec3 CharacterMotor::desiredLocalVelocity(Vec2 input) const {
  float amount = std::min(glm::length(input), 1.0f);
  if (amount <= 0) return Vec3(0.0f);
  Vec2 dir = input / glm::length(input);
  float along = dir.y >= 0 ? maxForwardSpeed : maxBackwardSpeed;
  float side = maxSidewaysSpeed;
  // Radius of the ellipse with half-axes `side` (x) and `along` (z) in direction `dir`.
  float inv = 0;
  // A maximum of 0 makes this infinite and the top speed 0, so input with any part along that axis
  // gives no walk. With side 5 and along 6, input (1, 1) gives inv = 0.5/25 + 0.5/36 = 0.034 and a
  // top speed of about 5.4.
  if (dir.x != 0) inv += side > 0 ? (dir.x * dir.x) / (side * side) : INFINITY;
  if (dir.y != 0) inv += along > 0 ? (dir.y * dir.y) / (along * along) : INFINITY;
  float top = inv > 0 && std::isfinite(inv) ? 1.0f / std::sqrt(inv) : 0.0f;
  return Vec3(dir.x, 0, dir.y) * (top * amount);
}

void CharacterMotor::everyFrame() {
  float dt = engine().time().deltaTime;
  // A request is for this frame only: one made while paused does not jump on resuming.
  const bool requested = std::exchange(jumpRequested_, false);
  CharacterController* cc = controller();
  if (!cc || dt <= 0) return;

  Vec2 input(0.0f);
  bool jump = false;
  if (Input* in = engine().module<Input>(); in && canControl) {
    input = {in->axis("Horizontal"), in->axis("Vertical")};
    jump = in->buttonDown("Jump");
  }
  jump = (jump || requested) && canControl;

  // Walk in the body's heading, level with the ground.
  Vec3 local = desiredLocalVelocity(input);
  Vec3 walk(0.0f);
  if (glm::length(local) > 0) {
    Vec3 world = projectOnPlane(rotateVector(object().rotation(), local), kUp);
    float len = glm::length(world);
    // Flattening shortens the vector when the body is pitched, so it is scaled back to the wanted
    // speed. A nearly vertical vector has no usable heading and gives no walk.
    if (len > 1e-6f) walk = world * (glm::length(local) / len);
  }

  float vy = velocity_.y;
  if (grounded_) {
    if (jump) {
      // From v² = 2gh: gravity 20 and height 1 give a take-off speed of about 6.3 m/s.
      vy = std::sqrt(2.0f * std::max(gravity, 0.0f) * std::max(jumpHeight, 0.0f));
      jumping_ = true;
    } else {
      vy = -std::max(gravity, 0.0f) * dt;  // keeps the body pressed onto the ground
    }
  } else {
    vy = std::max(vy - gravity * dt, -maxFallSpeed);
  }

  velocity_ = Vec3(walk.x, vy, walk.z);
  uint32_t flags = cc->move(velocity_ * dt);
  grounded_ = cc->isGrounded();
  if ((flags & kCollidedAbove) && velocity_.y > 0) velocity_.y = 0;  // head against a ceiling
  // A body that is still rising does not count as landed, even when the controller reports ground.
  if (grounded_ && velocity_.y <= 0) {
    jumping_ = false;
    velocity_.y = 0;
  }
}

COGMARCH_REGISTER(platform::CharacterMotor)

}  // namespace platform
