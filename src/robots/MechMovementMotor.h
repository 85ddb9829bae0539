#pragma once
// The mech's own motor: it turns towards where it should walk at a capped rate, walks only
// once it faces that way (stopping to turn when it is far off), and aims its head apart from
// the body, after the animation has posed it.

#include "robots/MovementMotor.h"

namespace game {

class MechMovementMotor : public MovementMotor {
public:
  static constexpr const char* kTypeName = "MechMovementMotor";
  static void reflect(platform::TypeBuilder<MechMovementMotor>& t);
  MechMovementMotor() { needsBody_ = true; }

  float walkingSpeed = 3;    // m/s
  float turningSpeed = 100;  // degrees per second
  float aimingSpeed = 150;   // degrees per second of the head
  platform::ObjectRef head;

  void everyPhysicsStep() override;
  void afterFrame() override;

  bool facingRight() const { return facingInRightDirection; }

private:
  bool facingInRightDirection = false;
  platform::Quat headRotation{1, 0, 0, 0};
  // The head's pose relative to the body before the last aim, and what the aim wrote (also
  // relative to the body):
  // a head that no clip poses still holds the written rotation next frame, and aiming from
  // that again would add the turn up frame after frame.
  platform::Quat headPose{1, 0, 0, 0};
  platform::Quat headWritten{1, 0, 0, 0};
  bool headAimed = false;
};

}  // namespace game
