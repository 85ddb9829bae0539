/*
 * Feeds the base switch two opposite lists over the same two fields, off at creation and on at
 * entry.
 */
#include "triggers/Level3Monstr.h"

namespace game {

void Level3Monstr::reflect(platform::TypeBuilder<Level3Monstr>& t) {
  t.base<OneShotSwitch>();
  t.field("monstr", &Level3Monstr::monstr);
  t.field("svet", &Level3Monstr::svet);
}

// With no staged switches the ending follows the appearance directly, so kLinger is counted from
// the entry.
Level3Monstr::Level3Monstr()
    : OneShotSwitch("Player", {{&monstr, false}, {&svet, false}}, {{&monstr, true}, {&svet, true}}, Then::DestroySelf,
                    {.destroyDelay = kLinger, .reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::Level3Monstr)
