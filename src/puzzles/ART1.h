#pragma once
// A quest step that only brings something into the level.

#include "puzzles/PickupSwitch.h"

namespace game {

class ART1 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ART1";
  static void reflect(platform::TypeBuilder<ART1>& t);
  ART1();

  platform::ObjectRef thisObjects;
};

}  // namespace game
