/*
 * Keeps a list of the solid colliders' objects inside the volume and signals when it goes from
 * empty to occupied and back. The enabled flag follows the same two changes, each time just after
 * the signal.
 */
#include "triggers/TriggerOnPresence.h"

#include <algorithm>

#include "platform/physics/physics.h"

namespace game {

void TriggerOnPresence::reflect(platform::TypeBuilder<TriggerOnPresence>& t) {
  t.field("enterSignals", &TriggerOnPresence::enterSignals);
  t.field("exitSignals", &TriggerOnPresence::exitSignals);
  t.state("objects", &TriggerOnPresence::objects);
}

void TriggerOnPresence::onCreate() {
  objects = {};
  // The volume starts empty, so the flag starts off to match the list.
  setEnabled(false);
}

void TriggerOnPresence::onVolumeEnter(platform::Collider& other) {
  if (other.isTrigger()) return;
  const bool wasEmpty = objects.empty();
  objects.push_back(platform::ObjectRef(&other.object()));
  if (wasEmpty) {
    enterSignals.SendSignals(*this);
    setEnabled(true);
  }
}

void TriggerOnPresence::onVolumeLeave(platform::Collider& other) {
  if (other.isTrigger()) return;
  // One entry is removed per collider that leaves: a body that entered with two colliders is
  // listed twice, and its first exit does not empty the volume.
  auto it = std::find(objects.begin(), objects.end(), platform::ObjectRef(&other.object()));
  // A body that was never counted cannot empty the volume a second time.
  if (it == objects.end()) return;
  objects.erase(it);
  if (objects.empty()) {
    exitSignals.SendSignals(*this);
    setEnabled(false);
  }
}

}  // namespace game

COGMARCH_REGISTER(game::TriggerOnPresence)
