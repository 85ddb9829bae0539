/*
 * Uses dclosed as a one-way latch, cleared by the first press, so later presses return early.
 */
#include "flow/LoadAbout.h"

#include "flow/switching.h"

namespace game {

void LoadAbout::reflect(platform::TypeBuilder<LoadAbout>& t) {
  t.field("ev", &LoadAbout::ev);
  t.field("dclosed", &LoadAbout::dclosed);
}

void LoadAbout::onPointerDown() {
  if (!dclosed) return;
  dclosed = false;
  switchOn(ev);
}

COGMARCH_REGISTER(game::LoadAbout)

}  // namespace game
