#pragma once
// The player's character motor: on the player body, beside a
// CharacterController, it moves the body every frame from the "Horizontal" and "Vertical"
// axes (in the body's own heading) and jumps on the "Jump" button, with gravity.
//
//   motor->canControl = false;                 // death: input no longer moves the body
//   motor->maxForwardSpeed -= 3;               // quiet walking
//   if (!motor->isJumping()) ...
//
// Speeds: the input (clamped to length 1) picks a direction; the top speed in that
// direction lies on the ellipse through the forward (or backward) and sideways maxima, so
// full forward input reaches maxForwardSpeed, full strafe maxSidewaysSpeed. Without
// control the body still falls, but no longer walks or jumps.
// Fields: "canControl", "maxForwardSpeed", "maxBackwardSpeed", "maxSidewaysSpeed" (m/s),
// "gravity" (m/s²), "jumpHeight" (metres), "maxFallSpeed" (m/s).

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class CharacterController;

class CharacterMotor : public Component {
public:
  static constexpr const char* kTypeName = "CharacterMotor";
  static void reflect(TypeBuilder<CharacterMotor>& t);

  bool canControl = true;       // false: input is ignored
  float maxForwardSpeed = 6;    // m/s
  float maxBackwardSpeed = 4;   // m/s
  float maxSidewaysSpeed = 5;   // m/s
  float gravity = 20;           // m/s², downwards
  float jumpHeight = 1;         // metres a jump rises
  float maxFallSpeed = 20;      // m/s

  // Jumps at the next frame call as the "Jump" button does (an on-screen button): only
  // from the ground and under control; a request in the air is dropped there.
  void requestJump() { jumpRequested_ = true; }

  bool isJumping() const { return jumping_; }    // from take-off until it lands again
  bool isGrounded() const { return grounded_; }  // the last move touched ground
  Vec3 velocity() const { return velocity_; }    // m/s, world, as last moved

  // The body's velocity on level ground for an input of (sideways, forward), each -1..1,
  // in the body's local axes (y 0): the speed rule above.
  Vec3 desiredLocalVelocity(Vec2 input) const;

  void onCreate() override;
  void everyFrame() override;

private:
  CharacterController* controller();
  Ref<CharacterController> controller_;
  bool warned_ = false;
  bool jumping_ = false;
  bool jumpRequested_ = false;
  bool grounded_ = false;
  Vec3 velocity_{0.0f};
};

}  // namespace platform
