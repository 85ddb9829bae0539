#pragma once
// The walking motor of ground robots and of the robot-level player: pulls the body's
// horizontal velocity towards the wish (gravity keeps the vertical) and spins it about the
// vertical towards the facing wish at a rate that grows with the heading error.

#include "robots/MovementMotor.h"

namespace game {

class FreeMovementMotor : public MovementMotor {
public:
  static constexpr const char* kTypeName = "FreeMovementMotor";
  static void reflect(platform::TypeBuilder<FreeMovementMotor>& t);
  FreeMovementMotor() { needsBody_ = true; }

  float walkingSpeed = 5;         // m/s at a movement wish of length 1
  float walkingSnappyness = 50;   // 1/s: how hard the velocity is pulled to the wanted one
  float turningSmoothing = 0.3f;  // yaw rate (rad/s) per degree of heading error

  void everyPhysicsStep() override;
};

}  // namespace game
