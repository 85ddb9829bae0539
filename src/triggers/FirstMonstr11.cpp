/*
 * Switches zvuk off at creation and on at the player's entry, so the level may leave it active.
 */
#include "triggers/FirstMonstr11.h"

namespace game {

void FirstMonstr11::reflect(platform::TypeBuilder<FirstMonstr11>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &FirstMonstr11::zvuk);
}

FirstMonstr11::FirstMonstr11()
    : OneShotSwitch("Player", {{&zvuk, false}}, {{&zvuk, true}}, Then::DestroySelf, {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::FirstMonstr11)
