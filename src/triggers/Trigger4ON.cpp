/*
 * Sets up OneShotSwitch for "Player" with two lists over the same four objects, one switching them
 * off and one switching them on, and destroys the trigger afterwards.
 */
#include "triggers/Trigger4ON.h"

namespace game {

void Trigger4ON::reflect(platform::TypeBuilder<Trigger4ON>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &Trigger4ON::zvuk);
  t.field("kamni", &Trigger4ON::kamni);
  t.field("kamni1", &Trigger4ON::kamni1);
  t.field("kamni2", &Trigger4ON::kamni2);
}

// An object added to one list belongs in the other too; otherwise it would not start hidden, or
// would not be shown on entry.
Trigger4ON::Trigger4ON()
    : OneShotSwitch("Player", {{&zvuk, false}, {&kamni, false}, {&kamni1, false}, {&kamni2, false}},
                    {{&zvuk, true}, {&kamni, true}, {&kamni1, true}, {&kamni2, true}}, Then::DestroySelf) {}

}  // namespace game

COGMARCH_REGISTER(game::Trigger4ON)
