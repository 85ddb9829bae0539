/*
 * Opening a container clones a puzzle, wires the clone to this container and the player through
 * reflected fields, then deactivates both the player and this component. The "Open" message and
 * clicks go through openByTag() into open(), which skips the puzzle and activates at once when
 * unlocked. The enabled flag doubles as the guard against a second opening. Both message lists
 * leave through send().
 */
#include "platform/packages/lock_container.h"

#include "platform/core/engine.h"

namespace platform {

void LockContainer::reflect(TypeBuilder<LockContainer>& t) {
  t.field("lockTemplate", &LockContainer::lockTemplate)
      .field("locked", &LockContainer::locked)
      .field("activatorTag", &LockContainer::activatorTag)
      .field("openOnClick", &LockContainer::openOnClick)
      .field("activationList", &LockContainer::activationList)
      .field("failedActivationList", &LockContainer::failedActivationList)
      .state("lock", &LockContainer::lock_)
      .state("activations", &LockContainer::activations_);
  t.message("Open", &LockContainer::openByTag);
  t.message("Activate", &LockContainer::activate);
  t.message("FailActivation", &LockContainer::failActivation);
}

bool LockContainer::open(SceneObject* activator) {
  if (!enabled() || !activator) return false;
  if (!locked) {
    activate();
    return true;
  }
  // Template and spawn are checked before any state changes, so a failed open leaves the player
  // active and the container ready for another try.
  SceneObject* original = lockTemplate.get();
  if (!original) {
    engine().log().warning("LockContainer: no lock template to open on " + object().name(), &object());
    return false;
  }
  SceneObject* copy = engine().spawn(*original);
  if (!copy) return false;
  lock_ = copy;
  handOver(*copy, *activator);
  activator->setActive(false);
  setEnabled(false);
  return true;
}

void LockContainer::handOver(SceneObject& lock, SceneObject& activator) {
  static const TypeInfo* const self = typeInfoOf<LockContainer>();
  for (auto& c : lock.components()) {
    for (const FieldInfo& f : c->type().fields) {
      // The slot is a raw address, so the field's kind must be checked before each cast below. A
      // field with a matching name but another kind is left alone.
      void* slot = f.address(c.get());
      if (f.name == "lockParent") {
        if (f.type->kind == ValueKind::Object) {
          *static_cast<ObjectRef*>(slot) = ObjectRef(&object());
        } else if (f.type->kind == ValueKind::Component && f.type->componentType &&
                   self->isA(f.type->componentType())) {
          // A Ref<T> holds exactly one ComponentHandle (the reflection layer relies on it too).
          *static_cast<ComponentHandle*>(slot) = ComponentHandle(this);
        }
      } else if (f.name == "activator" && f.type->kind == ValueKind::Object) {
        *static_cast<ObjectRef*>(slot) = ObjectRef(&activator);
      }
    }
  }
  for (SceneObject* child : lock.children()) handOver(*child, activator);
}

void LockContainer::openByTag() {
  SceneObject* player = engine().findWithTag(activatorTag);
  if (!player) {
    engine().log().warning("LockContainer: nothing tagged \"" + activatorTag + "\" to open " + object().name(),
                           &object());
    return;
  }
  open(player);
}

void LockContainer::onPointerClick() {
  // Checking enabled() first avoids a pointless tag search, and its possible warning, on taps
  // while the lock is shown.
  if (openOnClick && enabled()) openByTag();
}

void LockContainer::activate() {
  // Counted before sending: receivers see the new total, and no member is touched after messages
  // that may destroy this container.
  ++activations_;
  send(activationList);
}

void LockContainer::failActivation() { send(failedActivationList); }

void LockContainer::send(const std::vector<LockMessage>& list) {
  // A copy: a receiver may change the list (or destroy this container) while we walk.
  std::vector<LockMessage> entries = list;
  // Each target is resolved just before its own message, so one destroyed by an earlier entry is
  // skipped.
  for (const LockMessage& m : entries)
    if (SceneObject* target = m.target.get(); target && !m.message.empty()) target->sendMessage(m.message);
}

COGMARCH_REGISTER(platform::LockContainer)

}  // namespace platform
