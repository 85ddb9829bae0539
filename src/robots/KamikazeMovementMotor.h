#pragma once
// The kamikaze buzzer's flight: pulled by forces towards its movement target in a zig-zag,
// braking and turning harder while the target is not ahead.

#include "robots/MovementMotor.h"

namespace game {

class KamikazeMovementMotor : public MovementMotor {
public:
  static constexpr const char* kTypeName = "KamikazeMovementMotor";
  static void reflect(platform::TypeBuilder<KamikazeMovementMotor>& t);
  KamikazeMovementMotor() { needsBody_ = true; }

  float flyingSpeed = 5;             // m/s
  float zigZagness = 3;              // sideways force of the weave
  float zigZagSpeed = 2.5f;          // weave rate
  float oriantationMultiplier = 2.5f;  // turn harder while the target is not ahead
  float backtrackIntensity = 0.5f;   // brake share while the target is not ahead

  void everyPhysicsStep() override;

private:
  platform::Vec3 smoothedDirection{0.0f};
};

// The signed yaw in degrees from `forward` to `wanted`, both flattened onto the horizontal
// (positive when turning left-handed about world up); the robots' motors use it as a rate.
float flatYawTo(platform::Vec3 forward, platform::Vec3 wanted);

}  // namespace game
