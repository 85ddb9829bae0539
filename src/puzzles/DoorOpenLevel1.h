#pragma once
// Taking the key item swaps the level's doors: two open ways appear, two closed ones go,
// the next stage appears, and the item itself is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class DoorOpenLevel1 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "DoorOpenLevel1";
  static void reflect(platform::TypeBuilder<DoorOpenLevel1>& t);
  DoorOpenLevel1();

  platform::ObjectRef thisObject;  // the item taken
  platform::ObjectRef thisObjects;
  platform::ObjectRef thisObjectDoor1;
  platform::ObjectRef thisObjectDoor2;
  platform::ObjectRef thisObjectDoor3;
  platform::ObjectRef thisObjectDoor4;
};

}  // namespace game
