/*
 * Supplies a four-step list to PickupSwitch and binds "pickup" to the inherited run that carries
 * it out.
 */
#include "puzzles/DoorOpenLevel2.h"

namespace game {

void DoorOpenLevel2::reflect(platform::TypeBuilder<DoorOpenLevel2>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &DoorOpenLevel2::thisObject);
  t.field("thisObjectDoor1", &DoorOpenLevel2::thisObjectDoor1);
  t.field("thisObjectDoor2", &DoorOpenLevel2::thisObjectDoor2);
  t.field("thisObjectDoor3", &DoorOpenLevel2::thisObjectDoor3);
  t.message("pickup", &PickupSwitch::run);
}

// Steps run from top to bottom, so the item is destroyed only after the three doors are switched.
// A new step belongs above it.
DoorOpenLevel2::DoorOpenLevel2()
    : PickupSwitch({{&thisObjectDoor1, Act::On},
                    {&thisObjectDoor2, Act::On},
                    {&thisObjectDoor3, Act::Off},
                    {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::DoorOpenLevel2)
