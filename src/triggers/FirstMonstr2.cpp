/*
 * Switches zvuk on at entry without hiding it first, so it must start inactive for the entry to be
 * noticed.
 */
#include "triggers/FirstMonstr2.h"

namespace game {

void FirstMonstr2::reflect(platform::TypeBuilder<FirstMonstr2>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &FirstMonstr2::zvuk);
}

FirstMonstr2::FirstMonstr2()
    : OneShotSwitch("Player", {}, {{&zvuk, true}}, Then::DestroySelf, {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::FirstMonstr2)
