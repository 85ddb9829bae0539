#pragma once
// A door that swings open and shut by its two clips.

#include "puzzles/ToggleDoor.h"

namespace game {

class DoorOpen : public AnimatedDoor {
public:
  static constexpr const char* kTypeName = "DoorOpen";
  static void reflect(platform::TypeBuilder<DoorOpen>& t) { t.base<AnimatedDoor>(); }
};

}  // namespace game
