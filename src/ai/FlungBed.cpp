/*
 * Flings a piece of furniture once, when a collider tagged Player is inside its volume. start only
 * warns about absent parts; onVolumeStay then uses whichever are present, with the force, torque
 * and lifetime given by the derived class.
 */
#include "ai/FlungBed.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "player/warn_once.h"

namespace game {

std::vector<std::pair<std::string, EventDoorState>> enumValues(EventDoorState*) {
  return {{"awakeTrigger", EventDoorState::awakeTrigger}, {"inTrigger", EventDoorState::inTrigger}};
}

void FlungBed::reflect(platform::TypeBuilder<FlungBed>& t) {
  t.field("KoikaAction", &FlungBed::KoikaAction);
  t.field("Koika", &FlungBed::Koika);
  t.state("state", &FlungBed::state);
}

void FlungBed::start() {
  if (!getComponent<platform::RigidBody>())
    warnOnce(*this, warnedNoBody_, "The flung bed has no rigid body to fling: ");
  if (!getComponent<platform::AudioSource>())
    warnOnce(*this, warnedNoSource_, "The flung bed has no audio source for its crash: ");
  if (!KoikaAction) warnOnce(*this, warnedNoClip_, "The flung bed has no crash sound: ");
}

void FlungBed::onVolumeStay(platform::Collider& other) {
  if (state != EventDoorState::awakeTrigger || !other.object().compareTag("Player")) return;
  // Changed before the push, because the stay is reported again while the player remains inside.
  state = EventDoorState::inTrigger;
  if (auto* audio = getComponent<platform::AudioSource>(); audio && KoikaAction) audio->playOneShot(KoikaAction);
  if (auto* body = getComponent<platform::RigidBody>()) {
    body->addForce(force_);
    body->addTorque(torque_);
  }
  // A lifetime of 5 schedules the removal; -1 fails the test and the object stays.
  if (lifetime_ >= 0) engine().destroy(&object(), lifetime_);
}

}  // namespace game
