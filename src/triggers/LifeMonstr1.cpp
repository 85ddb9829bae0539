/*
 * Swaps two objects on the player's entry; neither is touched at creation, so monsterr must start
 * inactive for the swap to show.
 */
#include "triggers/LifeMonstr1.h"

namespace game {

void LifeMonstr1::reflect(platform::TypeBuilder<LifeMonstr1>& t) {
  t.base<OneShotSwitch>();
  t.field("monster", &LifeMonstr1::monster);
  t.field("monsterr", &LifeMonstr1::monsterr);
}

LifeMonstr1::LifeMonstr1()
    : OneShotSwitch("Player", {}, {{&monster, false}, {&monsterr, true}}, Then::DestroySelf,
                    {.reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::LifeMonstr1)
