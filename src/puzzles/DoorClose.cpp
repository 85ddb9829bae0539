/*
 * Exposes a door whose Open and Close messages set the same flag as its toggle hooks.
 */
#include "puzzles/DoorClose.h"

namespace game {

void DoorClose::reflect(platform::TypeBuilder<DoorClose>& t) {
  t.base<ToggleDoor>();
  t.field("Door", &DoorClose::Door);
  // The cast is needed because the member pointer is typed for ToggleDoor, not for this class.
  t.field("dclosed", static_cast<bool DoorClose::*>(&ToggleDoor::dclosed));
  t.message("Open", &DoorClose::Open);
  t.message("Close", &DoorClose::Close);
}

}  // namespace game

COGMARCH_REGISTER(game::DoorClose)
