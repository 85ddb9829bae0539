/*
 * Answers the "GGame2" message with a sound, an animation and the removal of the switch, in one
 * call.
 */
#include "puzzles/ST1.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ST1::reflect(platform::TypeBuilder<ST1>& t) {
  t.field("thisObject", &ST1::thisObject);
  t.field("Ricar", &ST1::Ricar);
  t.field("RC1", &ST1::RC1);
  t.field("pickSound", &ST1::pickSound);
  t.field("audioEnter", &ST1::audioEnter);
  t.message("GGame2", &ST1::GGame2);
}

void ST1::GGame2() {
  puzzles::playSound(audioEnter, pickSound);
  // The clip is set before playing, since playAnimation is given only the object.
  puzzles::setAnimationClip(Ricar, RC1);
  puzzles::playAnimation(Ricar);
  // Deferred to the end of the frame, so the switch outlasts this call.
  puzzles::destroyAtEndOfFrame(thisObject);
}

}  // namespace game

COGMARCH_REGISTER(game::ST1)
