#pragma once
// Taking this item brings two things into the level, and the item is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class ARTTATU : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ARTTATU";
  static void reflect(platform::TypeBuilder<ARTTATU>& t);
  ARTTATU();

  platform::ObjectRef thisObject;
  platform::ObjectRef thisObjects;
  platform::ObjectRef thisObjects1;
};

}  // namespace game
