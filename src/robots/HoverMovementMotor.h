#pragma once
// The floating motor: pulls the velocity towards the wish on all three axes, spins the
// body towards the facing wish, rolls it into sideways movement, and lifts it while it
// scrapes along the level's static geometry so that it rises over obstacles.

#include "robots/MovementMotor.h"

namespace game {

class HoverMovementMotor : public MovementMotor {
public:
  static constexpr const char* kTypeName = "HoverMovementMotor";
  static void reflect(platform::TypeBuilder<HoverMovementMotor>& t);
  HoverMovementMotor() { needsBody_ = true; }

  float flyingSpeed = 5;        // m/s at a movement wish of length 1
  float flyingSnappyness = 2;   // 1/s: how hard the velocity is pulled to the wanted one
  float turningSpeed = 3;       // cap of the wanted spin
  float turningSnappyness = 3;  // how hard the spin is pulled to the wanted one
  float bankingAmount = 1;      // roll torque per unit of sideways movement

  static constexpr float kLiftWhileScraping = 50;  // m/s² upwards while touching the level

  void everyPhysicsStep() override;
  void onContactStay(const platform::Collision& c) override;
};

}  // namespace game
