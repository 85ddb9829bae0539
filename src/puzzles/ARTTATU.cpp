/*
 * Sets up PickupSwitch with two On entries and one DestroyNow entry, and binds the "pickup"
 * message to the inherited run without adding behaviour of its own.
 */
#include "puzzles/ARTTATU.h"

namespace game {

void ARTTATU::reflect(platform::TypeBuilder<ARTTATU>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ARTTATU::thisObject);
  t.field("thisObjects", &ARTTATU::thisObjects);
  t.field("thisObjects1", &ARTTATU::thisObjects1);
  t.message("pickup", &PickupSwitch::run);
}

ARTTATU::ARTTATU() : PickupSwitch({{&thisObjects, Act::On},
                                   {&thisObjects1, Act::On},
                                   {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ARTTATU)
