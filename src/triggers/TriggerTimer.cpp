#include "triggers/TriggerTimer.h"

#include "triggers/switch_objects.h"

namespace game {

void TriggerTimer::reflect(platform::TypeBuilder<TriggerTimer>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &TriggerTimer::zvuk);
  t.field("kamni", &TriggerTimer::kamni);
  t.field("kamni1", &TriggerTimer::kamni1);
  t.field("kamni2", &TriggerTimer::kamni2);
}

TriggerTimer::TriggerTimer() : OneShotSwitch("Player", {}, {}, Then::DestroySelf) {}

void TriggerTimer::fire() {
  triggers::switchOn(zvuk);
  // Three clocks from the same moment; the longest one ends the trigger, so none is cut off.
  startRoutine(switchOnLater(kKamniDelay, &TriggerTimer::kamni, false));
  startRoutine(switchOnLater(kKamni1Delay, &TriggerTimer::kamni1, false));
  startRoutine(switchOnLater(kKamni2Delay, &TriggerTimer::kamni2, true));
}

platform::Routine TriggerTimer::switchOnLater(double delay, platform::ObjectRef TriggerTimer::*target, bool last) {
  co_await platform::wait(delay);
  triggers::switchOn(this->*target);
  if (last) finish();
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerTimer)
