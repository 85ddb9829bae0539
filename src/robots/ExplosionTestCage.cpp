/*
 * Spawns a copy of explTemplate at this object's position and rotation whenever a collider tagged
 * Player enters; an empty reference makes the volume do nothing.
 */
#include "robots/ExplosionTestCage.h"

#include "platform/physics/physics.h"

namespace game {

void ExplosionTestCage::reflect(platform::TypeBuilder<ExplosionTestCage>& t) {
  t.field("explTemplate", &ExplosionTestCage::explTemplate);
}

void ExplosionTestCage::onVolumeEnter(platform::Collider& other) {
  platform::SceneObject* explosion = explTemplate.get();
  if (explosion && other.object().compareTag("Player"))
    engine().spawn(*explosion, object().position(), object().rotation());
}

}  // namespace game

COGMARCH_REGISTER(game::ExplosionTestCage)
