/*
 * Passes whatever objectToDestroy refers to on to Spawner::Destroy when signalled; that need not
 * be this component's own object.
 */
#include "robots/DestroyObject.h"

#include "robots/cache/Spawner.h"

namespace game {

void DestroyObject::reflect(platform::TypeBuilder<DestroyObject>& t) {
  t.field("objectToDestroy", &DestroyObject::objectToDestroy);
  t.message("OnSignal", &DestroyObject::OnSignal);
}

void DestroyObject::OnSignal() { Spawner::Destroy(objectToDestroy.get()); }

}  // namespace game

COGMARCH_REGISTER(game::DestroyObject)
