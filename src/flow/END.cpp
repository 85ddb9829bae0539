/*
 * Extends ProximityOutcome with a scene object that firstStep() switches on.
 */
#include "flow/END.h"

#include "flow/switching.h"

namespace game {

void END::reflect(platform::TypeBuilder<END>& t) {
  // Reflects the base's fields as well, so they stay settable alongside thisObject.
  t.base<ProximityOutcome>();
  t.field("thisObject", &END::thisObject);
}

void END::firstStep() { switchOn(thisObject); }

COGMARCH_REGISTER(game::END)

}  // namespace game
