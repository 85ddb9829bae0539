#pragma once
// Taking the key item swaps the level's doors: two open ways appear, one closed way goes,
// and the item itself is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class DoorOpenLevel2 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "DoorOpenLevel2";
  static void reflect(platform::TypeBuilder<DoorOpenLevel2>& t);
  DoorOpenLevel2();

  platform::ObjectRef thisObject;  // the item taken
  platform::ObjectRef thisObjectDoor1;
  platform::ObjectRef thisObjectDoor2;
  platform::ObjectRef thisObjectDoor3;
};

}  // namespace game
