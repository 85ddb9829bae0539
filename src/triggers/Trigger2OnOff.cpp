/*
 * Sets up OneShotSwitch for "screen": onl goes on, offl goes off, and the trigger ends switched
 * off, not destroyed.
 */
#include "triggers/Trigger2OnOff.h"

namespace game {

void Trigger2OnOff::reflect(platform::TypeBuilder<Trigger2OnOff>& t) {
  t.base<OneShotSwitch>();
  t.field("onl", &Trigger2OnOff::onl);
  t.field("offl", &Trigger2OnOff::offl);
}

// The entries point into this very object, so a plain copy would still refer to the original's
// fields.
Trigger2OnOff::Trigger2OnOff()
    : OneShotSwitch("screen", {}, {{&onl, true}, {&offl, false}}, Then::SwitchOffSelf) {}

}  // namespace game

COGMARCH_REGISTER(game::Trigger2OnOff)
