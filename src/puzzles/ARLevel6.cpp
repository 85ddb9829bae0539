/*
 * Hands PickupSwitch a table that pairs object fields with On or Off. The class adds no logic of
 * its own: the "pickup" message is bound to the inherited run.
 */
#include "puzzles/ARLevel6.h"

namespace game {

void ARLevel6::reflect(platform::TypeBuilder<ARLevel6>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ARLevel6::thisObject);
  t.field("saunds", &ARLevel6::saunds);
  t.field("saunds1", &ARLevel6::saunds1);
  t.field("keyss", &ARLevel6::keyss);
  t.field("wavesk", &ARLevel6::wavesk);
  t.field("dverclose", &ARLevel6::dverclose);
  t.field("dveropen", &ARLevel6::dveropen);
  t.message("pickup", &PickupSwitch::run);
}

// The table holds the addresses of the fields, because the fields themselves are constructed after
// the base class.
ARLevel6::ARLevel6() : PickupSwitch({{&saunds, Act::Off},
                                     {&saunds1, Act::On},
                                     {&keyss, Act::On},
                                     {&wavesk, Act::On},
                                     {&dverclose, Act::Off},
                                     {&dveropen, Act::On},
                                     {&thisObject, Act::Off}}) {}

}  // namespace game

COGMARCH_REGISTER(game::ARLevel6)
