/*
 * Gives PickupSwitch one object to switch on and one to switch off, and binds the "pickup" message
 * to the inherited run.
 */
#include "puzzles/ARLevel6Win.h"

namespace game {

void ARLevel6Win::reflect(platform::TypeBuilder<ARLevel6Win>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ARLevel6Win::thisObject);
  t.field("LoadLevel6", &ARLevel6Win::LoadLevel6);
  t.message("pickup", &PickupSwitch::run);
}

ARLevel6Win::ARLevel6Win() : PickupSwitch({{&LoadLevel6, Act::On},
                                           {&thisObject, Act::Off}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ARLevel6Win)
