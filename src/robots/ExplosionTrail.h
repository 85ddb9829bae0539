#pragma once
// A burning piece thrown out by an explosion: launched up and out in a random direction,
// it falls in an arc and stops once it has come down below the ground line.

#include "platform/core/engine.h"

namespace game {

class ExplosionTrail : public platform::Component {
public:
  static constexpr const char* kTypeName = "ExplosionTrail";
  static void reflect(platform::TypeBuilder<ExplosionTrail>& t);

  static constexpr float kLaunchUp = 1.25f;   // vertical part of the launch direction
  static constexpr float kFlightSpeed = 5.5f; // metres per second per unit of direction
  static constexpr float kGroundLine = -1;    // world height at which a falling piece stops

  void onEnable() override;
  void everyFrame() override;

private:
  platform::Vec3 _dir{0.0f};
};

}  // namespace game
