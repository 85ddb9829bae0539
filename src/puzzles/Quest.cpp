/*
 * Binds the "Picap" message to a one-step list that switches ElectricON off without destroying it.
 */
#include "puzzles/Quest.h"

namespace game {

void Quest::reflect(platform::TypeBuilder<Quest>& t) {
  t.base<PickupSwitch>();
  t.field("ElectricON", &Quest::ElectricON);
  t.message("Picap", &PickupSwitch::run);
}

Quest::Quest() : PickupSwitch({{&ElectricON, Act::Off}}) {}

}  // namespace game

COGMARCH_REGISTER(game::Quest)
