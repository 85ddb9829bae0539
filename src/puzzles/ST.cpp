/*
 * Binds "GGame1" to a three-step list run by PickupSwitch.
 */
#include "puzzles/ST.h"

namespace game {

void ST::reflect(platform::TypeBuilder<ST>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ST::thisObject);
  t.field("Barer", &ST::Barer);
  t.field("BarerVorota", &ST::BarerVorota);
  t.message("GGame1", &PickupSwitch::run);
}

// The switch is destroyed at the end of the frame, so it still exists while the rest of this call
// runs.
ST::ST() : PickupSwitch({{&Barer, Act::Off},
                         {&BarerVorota, Act::Off},
                         {&thisObject, Act::DestroyEndOfFrame}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ST)
