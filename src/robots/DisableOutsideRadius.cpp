/*
 * Swaps parent and child with the guarded object as the player crosses its sphere. onCreate()
 * takes the parent as target and begins in the off arrangement; after that, the hierarchy itself
 * records which arrangement holds.
 */
#include "robots/DisableOutsideRadius.h"

namespace game {

void DisableOutsideRadius::reflect(platform::TypeBuilder<DisableOutsideRadius>& t) {
  t.state("target", &DisableOutsideRadius::target);
  t.state("sphereCollider", &DisableOutsideRadius::sphereCollider);
  t.state("activeRadius", &DisableOutsideRadius::activeRadius);
}

void DisableOutsideRadius::onCreate() {
  target = platform::ObjectRef(object().parent());
  sphereCollider = getComponent<platform::SphereCollider>();
  if (sphereCollider) activeRadius = sphereCollider->radius();
  if (!target) {
    engine().log().warning("DisableOutsideRadius on " + object().name() + " has no parent to guard",
                           platform::ObjectRef(&object()));
    return;
  }
  disable();
}

void DisableOutsideRadius::disable() {
  platform::SceneObject* guardedObject = target.get();
  if (!guardedObject) return;
  // This object must leave the guarded one before adopting it, or the two would form a loop.
  // Deactivation comes last, when the trigger no longer hangs below the object being switched off.
  object().setParent(guardedObject->parent());
  guardedObject->setParent(&object());
  guardedObject->setActive(false);
  if (sphereCollider) sphereCollider->setRadius(activeRadius);
}

void DisableOutsideRadius::enable() {
  platform::SceneObject* guardedObject = target.get();
  if (!guardedObject) return;
  guardedObject->setParent(object().parent());
  guardedObject->setActive(true);
  object().setParent(guardedObject);
  // A radius of 10 becomes 11; disable() sets it back to 10.
  if (sphereCollider) sphereCollider->setRadius(activeRadius * 1.1f);
}

void DisableOutsideRadius::onVolumeEnter(platform::Collider& other) {
  platform::SceneObject* guardedObject = target.get();
  // Being the target's parent means it is off, so an entry while it is already on is ignored.
  if (other.object().compareTag("Player") && guardedObject && guardedObject->parent() == &object()) enable();
}

void DisableOutsideRadius::onVolumeLeave(platform::Collider& other) {
  if (other.object().compareTag("Player")) disable();
}

}  // namespace game

COGMARCH_REGISTER(game::DisableOutsideRadius)
