/*
 * Sets the object's rotation anew from the source in afterFrame, and leaves it as it is while
 * there is no source.
 */
#include "triggers/CopyRotation.h"

namespace game {

void CopyRotation::reflect(platform::TypeBuilder<CopyRotation>& t) {
  t.field("sourceRotation", &CopyRotation::sourceRotation);
  t.field("addLocalRotation", &CopyRotation::addLocalRotation);
}

void CopyRotation::afterFrame() {
  platform::SceneObject* source = sourceRotation.get();
  if (!source) return;
  // The extra turn is the right-hand factor, which makes it local.
  object().setRotation(source->rotation() * platform::quatFromEuler(addLocalRotation));
}

}  // namespace game

COGMARCH_REGISTER(game::CopyRotation)
