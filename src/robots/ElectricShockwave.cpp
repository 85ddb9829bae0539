/*
 * Starts a routine on activation that waits autoDisableAfter seconds and then deactivates the
 * whole object, not just this component.
 */
#include "robots/ElectricShockwave.h"

namespace game {

void ElectricShockwave::reflect(platform::TypeBuilder<ElectricShockwave>& t) {
  t.field("autoDisableAfter", &ElectricShockwave::autoDisableAfter);
}

void ElectricShockwave::onEnable() { startRoutine(switchOffLater(), "AutoDisable"); }

platform::Routine ElectricShockwave::switchOffLater() {
  co_await platform::wait(autoDisableAfter);
  object().setActive(false);
}

}  // namespace game

COGMARCH_REGISTER(game::ElectricShockwave)
