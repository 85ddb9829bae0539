/*
 * A routine plays a sound and turns the filter on, then suspends for 10 seconds before calling the
 * inherited takeAway().
 */
#include "flow/SLDesr2.h"

#include "platform/audio/audio.h"

namespace game {

void SLDesr2::reflect(platform::TypeBuilder<SLDesr2>& t) {
  t.base<PickupEncounter>();
  t.field("SoundS", &SLDesr2::SoundS);
  t.field("audioStrah", &SLDesr2::audioStrah);
}

platform::Routine SLDesr2::startTimed() {
  playOn(audioStrah, SoundS);
  setFilter(true);
  co_await platform::wait(10.0);
  takeAway();
}

COGMARCH_REGISTER(game::SLDesr2)

}  // namespace game
