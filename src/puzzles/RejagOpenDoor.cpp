/*
 * Adds a second animation to AnimatedDoor through its two after-hooks, leaving the door's own
 * movement to the base.
 */
#include "puzzles/RejagOpenDoor.h"

#include "platform/animation/animation.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void RejagOpenDoor::reflect(platform::TypeBuilder<RejagOpenDoor>& t) {
  t.base<AnimatedDoor>();
  t.field("thisObjects", &RejagOpenDoor::thisObjects);
  t.field("RC1", &RejagOpenDoor::RC1);
  t.field("RC2", &RejagOpenDoor::RC2);
}

// Both hooks share one animation component, so the clip has to be set before each play; otherwise
// the clip from the last movement would run again.
void RejagOpenDoor::afterOpening() {
  puzzles::setAnimationClip(thisObjects, RC1);
  puzzles::playAnimation(thisObjects);
}

void RejagOpenDoor::afterClosing() {
  puzzles::setAnimationClip(thisObjects, RC2);
  puzzles::playAnimation(thisObjects);
}

}  // namespace game

COGMARCH_REGISTER(game::RejagOpenDoor)
