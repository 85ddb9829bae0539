#pragma once
// A quest step of level 3: something comes into the level and the item is gone at once.

#include "puzzles/PickupSwitch.h"

namespace game {

class QuestLevel3_1 : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "QuestLevel3-1";
  static void reflect(platform::TypeBuilder<QuestLevel3_1>& t);
  QuestLevel3_1();

  platform::ObjectRef thisObject;
  platform::ObjectRef thisObjects;
};

}  // namespace game
