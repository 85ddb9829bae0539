/*
 * Passes a signal on only while none of the listed locks holds it back.
 */
#include "puzzles/LockedThing.h"

namespace game {

void LockedThing::reflect(platform::TypeBuilder<LockedThing>& t) {
  t.field("locks", &LockedThing::locks);
  t.field("conditionalSignal", &LockedThing::conditionalSignal);
  t.message("OnSignal", &LockedThing::OnSignal);
}

bool LockedThing::anyLocked() const {
  // An empty list gives false, so the signal passes.
  for (const platform::Ref<Lock>& lock : locks)
    if (lock && lock->locked) return true;
  return false;
}

void LockedThing::OnSignal() {
  // With two locks, the first one's signal finds the second still locked and is dropped; the
  // second one's passes.
  if (!anyLocked()) conditionalSignal.SendSignals(*this);
}

}  // namespace game

COGMARCH_REGISTER(game::LockedThing)
