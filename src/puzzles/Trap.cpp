/*
 * Turns a collider entering the volume into an animation and a sound through the shared puzzle
 * helpers. These skip an unset reference, so a trap without a sound source still plays its
 * animation.
 */
#include "puzzles/Trap.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void Trap::reflect(platform::TypeBuilder<Trap>& t) {
  t.field("cel", &Trap::cel);
  t.field("RC1", &Trap::RC1);
  t.field("finalSound", &Trap::finalSound);
  t.field("audioEnter", &Trap::audioEnter);
}

void Trap::onVolumeEnter(platform::Collider& other) {
  if (other.object().compareTag("Player")) puzzles::setAnimationClip(cel, RC1);
  puzzles::playAnimation(cel);
  puzzles::playSound(audioEnter, finalSound);
}

}  // namespace game

COGMARCH_REGISTER(game::Trap)
