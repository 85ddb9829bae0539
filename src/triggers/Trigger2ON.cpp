/*
 * Sets up OneShotSwitch for "Player": zvuk and kamni go on, then the trigger destroys itself.
 */
#include "triggers/Trigger2ON.h"

namespace game {

void Trigger2ON::reflect(platform::TypeBuilder<Trigger2ON>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &Trigger2ON::zvuk);
  t.field("kamni", &Trigger2ON::kamni);
}

// The base is built before these members, so its constructor may store their addresses but must
// not read through them.
Trigger2ON::Trigger2ON()
    : OneShotSwitch("Player", {}, {{&zvuk, true}, {&kamni, true}}, Then::DestroySelf) {}

}  // namespace game

COGMARCH_REGISTER(game::Trigger2ON)
