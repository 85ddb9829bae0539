/*
 * Sets up PickupSwitch for a swap of stages. thisObject is marked DestroyNow rather than Off, so
 * unlike the two stage objects it is not kept for later use.
 */
#include "puzzles/ART.h"

namespace game {

void ART::reflect(platform::TypeBuilder<ART>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ART::thisObject);
  t.field("thisObjects", &ART::thisObjects);
  t.field("thisObjects1", &ART::thisObjects1);
  t.field("thisObjects2", &ART::thisObjects2);
  t.message("pickup", &PickupSwitch::run);
}

ART::ART() : PickupSwitch({{&thisObjects1, Act::On},
                           {&thisObjects, Act::Off},
                           {&thisObjects2, Act::Off},
                           {&thisObject, Act::DestroyNow}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ART)
