/*
 * Compares the tag of an entered volume and sets this object's position to that of the matching
 * target.
 */
#include "puzzles/Teleport.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

void Teleport::reflect(platform::TypeBuilder<Teleport>& t) {
  t.field("target", &Teleport::target);
  t.field("target1", &Teleport::target1);
  t.field("pickSound", &Teleport::pickSound);
  t.field("audioEnter", &Teleport::audioEnter);
}

void Teleport::onVolumeEnter(platform::Collider& other) {
  if (other.object().compareTag(kTag)) moveTo(target);
  else if (other.object().compareTag(kTag1)) moveTo(target1);
}

// The target's position is read at the moment of the move, so it may itself have moved. With an
// empty target the sound call is still made but the object stays put.
void Teleport::moveTo(const platform::ObjectRef& destination) {
  puzzles::playSound(audioEnter, pickSound);
  if (platform::SceneObject* d = destination.get()) object().setPosition(d->position());
}

}  // namespace game

COGMARCH_REGISTER(game::Teleport)
