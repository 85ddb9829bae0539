/*
 * Adds a sound and a step of the shared count to the PickupSwitch table.
 */
#include "puzzles/ArtefactPickerr.h"

#include "platform/audio/audio.h"
#include "puzzles/ArtefactCounter.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ArtefactPickerr::reflect(platform::TypeBuilder<ArtefactPickerr>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ArtefactPickerr::thisObject);
  t.field("Zapiska", &ArtefactPickerr::Zapiska);
  t.field("pickSound", &ArtefactPickerr::pickSound);
  t.field("audioEnter", &ArtefactPickerr::audioEnter);
  // run is virtual, so this pointer to the base method still reaches the override below.
  t.message("pickup", &PickupSwitch::run);
}

ArtefactPickerr::ArtefactPickerr() : PickupSwitch({{&Zapiska, Act::On}, {&thisObject, Act::Off}}) {}

void ArtefactPickerr::start() { puzzles::switchOff(Zapiska); }

// Replaces the base run, so switchAll() has to be called here for the table to take effect.
void ArtefactPickerr::run() {
  puzzles::playSound(audioEnter, pickSound);
  --ArtefactCounter::mainCount;
  switchAll();
}

}  // namespace game

COGMARCH_REGISTER(game::ArtefactPickerr)
