/*
 * Waits out the delay in a routine, then switches the listed objects on in order, passing over
 * references that are unset.
 */
#include "triggers/TheGreatActivator.h"

#include "triggers/switch_objects.h"

namespace game {

void TheGreatActivator::reflect(platform::TypeBuilder<TheGreatActivator>& t) {
  t.field("targets", &TheGreatActivator::targets);
  t.field("delay", &TheGreatActivator::delay);
}

platform::Routine TheGreatActivator::startTimed() {
  co_await platform::wait(delay);
  // The size is read again on each pass, so a list that changes length meanwhile is still walked
  // within its bounds.
  for (size_t i = 0; i < targets.size(); ++i) triggers::switchOn(targets[i]);
}

}  // namespace game

COGMARCH_REGISTER(game::TheGreatActivator)
