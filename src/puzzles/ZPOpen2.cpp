/*
 * Extends the note door with one extra step on opening, run between the pick sound and the flag
 * change.
 */
#include "puzzles/ZPOpen2.h"

#include "flow/progress_keys.h"
#include "platform/audio/audio.h"
#include "platform/prefs/prefs.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ZPOpen2::reflect(platform::TypeBuilder<ZPOpen2>& t) {
  t.base<NoteDoor>();
  t.field("Door", static_cast<platform::ObjectRef ZPOpen2::*>(&NoteDoor::Door));
  t.field("Zapiska", static_cast<platform::ObjectRef ZPOpen2::*>(&NoteDoor::Zapiska));
  t.field("CodON", &ZPOpen2::CodON);
  t.field("dclosed", static_cast<bool ZPOpen2::*>(&ToggleDoor::dclosed));
  t.field("pickSound", static_cast<std::shared_ptr<platform::AudioClip> ZPOpen2::*>(&NoteDoor::pickSound));
  t.field("audioEnter", static_cast<platform::Ref<platform::AudioSource> ZPOpen2::*>(&NoteDoor::audioEnter));
}

void ZPOpen2::afterOpeningSound() {
  // Later openings write the same value again, which changes nothing. Closing has no matching step
  // here, so neither the stored value nor CodON is taken back.
  engine().prefs().setInt(keys::kCodeON, 1);
  puzzles::switchOn(CodON);
}

}  // namespace game

COGMARCH_REGISTER(game::ZPOpen2)
