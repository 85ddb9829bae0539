/*
 * Binds the "pickup" message to the inherited run, which works through the step list fixed in the
 * constructor.
 */
#include "puzzles/DoorOpenLevel1.h"

namespace game {

void DoorOpenLevel1::reflect(platform::TypeBuilder<DoorOpenLevel1>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &DoorOpenLevel1::thisObject);
  t.field("thisObjects", &DoorOpenLevel1::thisObjects);
  t.field("thisObjectDoor1", &DoorOpenLevel1::thisObjectDoor1);
  t.field("thisObjectDoor2", &DoorOpenLevel1::thisObjectDoor2);
  t.field("thisObjectDoor3", &DoorOpenLevel1::thisObjectDoor3);
  t.field("thisObjectDoor4", &DoorOpenLevel1::thisObjectDoor4);
  t.message("pickup", &PickupSwitch::run);
}

// The base is built before these fields, so the list holds only their addresses; the references
// are read when run reaches each step. The item stands last, so all the switching is done before
// it is destroyed.
DoorOpenLevel1::DoorOpenLevel1()
    : PickupSwitch({{&thisObjectDoor1, Act::On},
                    {&thisObjectDoor2, Act::On},
                    {&thisObjectDoor3, Act::Off},
                    {&thisObjectDoor4, Act::Off},
                    {&thisObjects, Act::On},
                    {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::DoorOpenLevel1)
