/*
 * Sets up OneShotSwitch for "Player": zvuk goes on at once, and the three kamni references follow
 * as timed stages.
 */
#include "triggers/TriggerTimer.h"

namespace game {

void TriggerTimer::reflect(platform::TypeBuilder<TriggerTimer>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &TriggerTimer::zvuk);
  t.field("kamni", &TriggerTimer::kamni);
  t.field("kamni1", &TriggerTimer::kamni1);
  t.field("kamni2", &TriggerTimer::kamni2);
}

// Each delay counts from the entry, not from the stage before, so the stages come one second
// apart.
TriggerTimer::TriggerTimer()
    : OneShotSwitch("Player", {}, {{&zvuk, true}}, Then::DestroySelf,
                    {.staged = {{kKamniDelay, &kamni}, {kKamni1Delay, &kamni1}, {kKamni2Delay, &kamni2}}}) {}

}  // namespace game

COGMARCH_REGISTER(game::TriggerTimer)
