#pragma once
// Level 6 won: the object that leads on to the next scene comes, and the item is put away.

#include "puzzles/PickupSwitch.h"

namespace game {

class ARLevel6Win : public PickupSwitch {
public:
  static constexpr const char* kTypeName = "ARLevel6Win";
  static void reflect(platform::TypeBuilder<ARLevel6Win>& t);
  ARLevel6Win();

  platform::ObjectRef thisObject;
  platform::ObjectRef LoadLevel6;
};

}  // namespace game
