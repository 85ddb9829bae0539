/*
 * Sets up OneShotSwitch for "Player": monster, cub and cub1 go on, cub2 and cub3 go off, and the
 * trigger then destroys itself.
 */
#include "triggers/xTriggerLevel3.h"

namespace game {

void xTriggerLevel3::reflect(platform::TypeBuilder<xTriggerLevel3>& t) {
  t.base<OneShotSwitch>();
  t.field("monster", &xTriggerLevel3::monster);
  t.field("cub", &xTriggerLevel3::cub);
  t.field("cub1", &xTriggerLevel3::cub1);
  t.field("cub2", &xTriggerLevel3::cub2);
  t.field("cub3", &xTriggerLevel3::cub3);
}

// Both directions share one list, so the flag beside each reference decides whether it appears or
// goes.
xTriggerLevel3::xTriggerLevel3()
    : OneShotSwitch("Player", {},
                    {{&monster, true}, {&cub, true}, {&cub1, true}, {&cub2, false}, {&cub3, false}}, Then::DestroySelf) {}

}  // namespace game

COGMARCH_REGISTER(game::xTriggerLevel3)
