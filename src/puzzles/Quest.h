#pragma once
// Cutting the power: the live electricity goes.

#include "puzzles/PickupSwitch.h"

namespace game {

class Quest : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "Quest";
  static void reflect(platform::TypeBuilder<Quest>& t);
  Quest();

  platform::ObjectRef ElectricON;
};

}  // namespace game
