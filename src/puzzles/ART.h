#pragma once
// Taking this item swaps one stage for another (thisObjects1 comes, thisObjects and
// thisObjects2 go), and the item is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class ART : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ART";
  static void reflect(platform::TypeBuilder<ART>& t);
  ART();

  platform::ObjectRef thisObject;
  platform::ObjectRef thisObjects;
  platform::ObjectRef thisObjects1;
  platform::ObjectRef thisObjects2;
};

}  // namespace game
