/*
 * Shows the inherited start request as state named "start".
 */
#include "triggers/DSAvto.h"

namespace game {

void DSAvto::reflect(platform::TypeBuilder<DSAvto>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "start");
}

}  // namespace game

COGMARCH_REGISTER(game::DSAvto)
