/*
 * Turns the one-shot switch into a repeating one: Then::Stay keeps the trigger, and the exit
 * undoes the entry and arms it again.
 */
#include "triggers/FirstMonstrs.h"

#include "triggers/switch_objects.h"

namespace game {

void FirstMonstrs::reflect(platform::TypeBuilder<FirstMonstrs>& t) {
  t.base<OneShotSwitch>();
  t.field("zvuk", &FirstMonstrs::zvuk);
}

FirstMonstrs::FirstMonstrs()
    : OneShotSwitch("Player", {{&zvuk, false}}, {{&zvuk, true}}, Then::Stay, {.reportsUnsetTargets = true}) {}

void FirstMonstrs::onVolumeLeave(platform::Collider& other) {
  // Another body leaving must not silence the sound while the player is still inside.
  if (!isOfTag(other)) return;
  triggers::switchOff(zvuk);
  triggerEnter = false;  // armed again for the next visit
}

}  // namespace game

COGMARCH_REGISTER(game::FirstMonstrs)
