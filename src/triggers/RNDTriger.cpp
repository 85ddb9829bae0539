/*
 * Switches zvuk on for a "Player1" body and destroys itself; reportsUnsetTargets stays off, so an
 * unset zvuk brings no warning.
 */
#include "triggers/RNDTriger.h"

namespace game {

void RNDTriger::reflect(platform::TypeBuilder<RNDTriger>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &RNDTriger::zvuk);
}

RNDTriger::RNDTriger()
    : OneShotSwitch("Player1", {}, {{&zvuk, true}}, Then::DestroySelf) {}

}  // namespace game

COGMARCH_REGISTER(game::RNDTriger)
