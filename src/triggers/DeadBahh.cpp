/*
 * Sets up a one-shot switch with one immediate target and five staged ones.
 */
#include "triggers/DeadBahh.h"

namespace game {

void DeadBahh::reflect(platform::TypeBuilder<DeadBahh>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &DeadBahh::zvuk);
  t.field("kamni", &DeadBahh::kamni);
  t.field("kamni1", &DeadBahh::kamni1);
  t.field("kamni2", &DeadBahh::kamni2);
  t.field("kamni3", &DeadBahh::kamni3);
  t.field("kamni4", &DeadBahh::kamni4);
}

// The base is constructed before these members, so it is given their addresses and must not read
// through them yet. The delays share one starting point: kamni1 follows kamni by 0.7 seconds, not
// by 2.
DeadBahh::DeadBahh()
    : OneShotSwitch("Player", {}, {{&zvuk, true}}, Then::DestroySelf,
                    {.staged = {{kKamniDelay, &kamni},
                                {kKamni1Delay, &kamni1},
                                {kKamni2Delay, &kamni2},
                                {kKamni3Delay, &kamni3},
                                {kKamni4Delay, &kamni4}},
                     .fires = Fires::WhileInside,
                     .reportsUnsetTargets = true}) {}

}  // namespace game

COGMARCH_REGISTER(game::DeadBahh)
