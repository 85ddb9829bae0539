/*
 * Leaves zvuk as the level set it until a "Player" body enters, then switches it off and destroys
 * the trigger.
 */
#include "triggers/FirstMonstr1.h"

namespace game {

void FirstMonstr1::reflect(platform::TypeBuilder<FirstMonstr1>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &FirstMonstr1::zvuk);
}

FirstMonstr1::FirstMonstr1()
    : OneShotSwitch("Player", {}, {{&zvuk, false}}, Then::DestroySelf, {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::FirstMonstr1)
