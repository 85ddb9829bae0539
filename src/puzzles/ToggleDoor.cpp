/*
 * Sends one message down to a virtual opening or closing step, picked by the current flag. The
 * clip-driven door runs that step as a routine spread over time, while the note door finishes it
 * inside the call. Both write the flag near the end, so whatever runs earlier in a step still sees
 * the old state.
 */
#include "puzzles/ToggleDoor.h"

#include "platform/animation/animation.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void ToggleDoor::reflect(platform::TypeBuilder<ToggleDoor>& t) { t.message("opendoor", &ToggleDoor::opendoor); }

void ToggleDoor::opendoor() {
  if (dclosed) beginOpening();
  else beginClosing();
}

void AnimatedDoor::reflect(platform::TypeBuilder<AnimatedDoor>& t) {
  t.base<ToggleDoor>();
  t.field("Door", &AnimatedDoor::Door);
  t.field("DoorOpen", &AnimatedDoor::DoorOpenClip);
  t.field("DoorClose", &AnimatedDoor::DoorCloseClip);
  // The flag is declared in the base class, so its member pointer has to be cast to the derived
  // type before it can be registered here.
  t.field("dclosed", static_cast<bool AnimatedDoor::*>(&ToggleDoor::dclosed));
  t.message("Open", &AnimatedDoor::Open);
  t.message("Close", &AnimatedDoor::Close);
}

namespace {
float lengthOf(const std::shared_ptr<platform::AnimationClip>& clip) { return clip ? clip->length() : 0.0f; }
}  // namespace

// Called directly, this does not look at the flag: a door already counted as open plays its
// opening clip again.
platform::Routine AnimatedDoor::Open() {
  puzzles::setAnimationClip(Door, DoorOpenClip);
  puzzles::playAnimation(Door);
  co_await platform::wait(lengthOf(DoorOpenClip));
  dclosed = false;
  afterOpening();
}

platform::Routine AnimatedDoor::Close() {
  puzzles::setAnimationClip(Door, DoorCloseClip);
  puzzles::playAnimation(Door);
  co_await platform::wait(lengthOf(DoorCloseClip));
  dclosed = true;
  afterClosing();
}

void AnimatedDoor::beginOpening() { startRoutine(Open(), "Open"); }
void AnimatedDoor::beginClosing() { startRoutine(Close(), "Close"); }

void NoteDoor::reflect(platform::TypeBuilder<NoteDoor>& t) {
  t.base<ToggleDoor>();
  t.message("Open", &NoteDoor::Open);
  t.message("Close", &NoteDoor::Close);
}

void NoteDoor::Open() {
  puzzles::switchOn(Door);
  puzzles::switchOn(Zapiska);
  puzzles::playSound(audioEnter, pickSound);
  // The hook runs while dclosed is still true, so an opendoor sent from inside it would open
  // again.
  afterOpeningSound();
  dclosed = false;
}

void NoteDoor::Close() {
  puzzles::switchOn(Door);
  puzzles::switchOff(Zapiska);
  puzzles::playSound(audioEnter, pickSound);
  dclosed = true;
}

}  // namespace game
