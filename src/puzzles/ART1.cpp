/*
 * Reduces PickupSwitch to a single On entry; nothing in the table removes the item itself.
 */
#include "puzzles/ART1.h"

namespace game {

void ART1::reflect(platform::TypeBuilder<ART1>& t) {
  t.base<PickupSwitch>();
  t.field("thisObjects", &ART1::thisObjects);
  t.message("pickup", &PickupSwitch::run);
}

ART1::ART1() : PickupSwitch({{&thisObjects, Act::On}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ART1)
