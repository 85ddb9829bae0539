/*
 * Reacts to a collider entering the volume by playing an animation and removing an object.
 */
#include "puzzles/GROB.h"

#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void GROB::reflect(platform::TypeBuilder<GROB>& t) {
  t.field("cel", &GROB::cel);
  t.field("Obj", &GROB::Obj);
  t.field("RC1", &GROB::RC1);
  // Sent as a message, pickup removes Obj without playing the animation.
  t.message("pickup", &GROB::pickup);
}

void GROB::onVolumeEnter(platform::Collider& other) {
  // Only the clip depends on the tag; the two calls below run for whatever entered.
  if (other.object().compareTag("Player")) puzzles::setAnimationClip(cel, RC1);
  puzzles::playAnimation(cel);
  pickup();
}

void GROB::pickup() { puzzles::destroyAtEndOfFrame(Obj); }

}  // namespace game

COGMARCH_REGISTER(game::GROB)
