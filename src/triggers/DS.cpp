/*
 * Exposes the start request as state and binds the two messages that set and clear it.
 */
#include "triggers/DS.h"

namespace game {

void DS::reflect(platform::TypeBuilder<DS>& t) {
  t.base<DissolveEffect>();
  reflectStarts(t, "starts");
  t.message("SS", &DS::SS);
  t.message("SSS", &DS::SSS);
}

}  // namespace game

COGMARCH_REGISTER(game::DS)
