/*
 * Waits out the delay in a routine, then deactivates the object without destroying it, so it can
 * be switched on again.
 */
#include "triggers/DelayedDeactivation.h"

namespace game {

void DelayedDeactivation::reflect(platform::TypeBuilder<DelayedDeactivation>& t) {
  t.field("delay", &DelayedDeactivation::delay);
}

platform::Routine DelayedDeactivation::startTimed() {
  co_await platform::wait(delay);
  object().setActive(false);
}

}  // namespace game

COGMARCH_REGISTER(game::DelayedDeactivation)
