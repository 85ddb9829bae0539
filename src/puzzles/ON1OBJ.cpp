/*
 * Runs an inherited switch list and then plays a sound, all from the "com" message.
 */
#include "puzzles/ON1OBJ.h"

#include "platform/audio/audio.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ON1OBJ::reflect(platform::TypeBuilder<ON1OBJ>& t) {
  t.base<PickupSwitch>();
  t.field("thisObject", &ON1OBJ::thisObject);
  t.field("thisObject1", &ON1OBJ::thisObject1);
  t.field("monstr", &ON1OBJ::monstr);
  t.field("pickSound", &ON1OBJ::pickSound);
  t.field("audioEnter", &ON1OBJ::audioEnter);
  // run is virtual, so this base pointer still reaches the override below and the sound is not
  // lost.
  t.message("com", &PickupSwitch::run);
}

ON1OBJ::ON1OBJ() : PickupSwitch({{&thisObject1, Act::On}, {&thisObject, Act::Off}, {&monstr, Act::Off}}) {}

void ON1OBJ::run() {
  // Switching comes first, so a source on thisObject1 is already on when the sound is asked for.
  switchAll();
  puzzles::playSound(audioEnter, pickSound);
}

}  // namespace game

COGMARCH_REGISTER(game::ON1OBJ)
