/*
 * Feeds the base switch two opposite lists over the same three fields, on at creation and off at
 * entry.
 */
#include "triggers/LifeMonstr.h"

namespace game {

void LifeMonstr::reflect(platform::TypeBuilder<LifeMonstr>& t) {
  t.base<OneShotSwitch>();
  t.field("monster", &LifeMonstr::monster);
  t.field("cub", &LifeMonstr::cub);
  t.field("cub1", &LifeMonstr::cub1);
}

// Switching them on at creation covers objects that the level left inactive.
LifeMonstr::LifeMonstr()
    : OneShotSwitch("Player", {{&monster, true}, {&cub, true}, {&cub1, true}},
                    {{&monster, false}, {&cub, false}, {&cub1, false}}, Then::DestroySelf,
                    {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::LifeMonstr)
