/*
 * Turns the first incoming signal into one outgoing signal.
 */
#include "puzzles/Lock.h"

namespace game {

void Lock::reflect(platform::TypeBuilder<Lock>& t) {
  t.field("locked", &Lock::locked);
  t.field("unlockedSignal", &Lock::unlockedSignal);
  t.message("OnSignal", &Lock::OnSignal);
}

void Lock::OnSignal() {
  if (!locked) return;
  // Cleared before sending, so a LockedThing that receives the signal already counts this lock as
  // open.
  locked = false;
  unlockedSignal.SendSignals(*this);
}

}  // namespace game

COGMARCH_REGISTER(game::Lock)
