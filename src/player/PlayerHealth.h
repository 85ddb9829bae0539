#pragma once
// The player's hit points against the monsters. "SubtractHealth" lowers them (a negative
// amount heals; nothing is clamped on the way in). In every frame in which they are at 0
// or below, the player is dead: health is set to exactly 0, the object moves to layer 9
// (which the monsters do not search) and the character motor loses control. Nothing
// brings either back within the scene.

#include "platform/core/engine.h"

namespace game {

class PlayerHealth : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlayerHealth";
  static void reflect(platform::TypeBuilder<PlayerHealth>& t);
  static constexpr int kDeadLayer = 9;

  float health = 100;  // hit points; 0 means dead

  void SubtractHealth(float healthAmount);
  void everyFrame() override;

private:
  bool warned_ = false;
};

}  // namespace game
