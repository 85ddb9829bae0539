#include "platform/core/handle.h"

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
namespace detail {

SlotTable::Handle SlotTable::add(void* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].target = target;
  return Handle{index, slots_[index].generation};
}

void SlotTable::remove(Handle h) {
  if (h.generation == 0 || h.index >= slots_.size()) return;
  Slot& s = slots_[h.index];
  if (s.generation != h.generation) return;
  s.target = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

SlotTable& objectSlots() {
  static SlotTable t;
  return t;
}
SlotTable& componentSlots() {
  static SlotTable t;
  return t;
}

}  // namespace detail

ObjectRef::ObjectRef(const SceneObject* obj) {
  if (obj && !obj->isDestroyed()) h_ = obj->slot_;
}

ComponentHandle::ComponentHandle(const Component* c) {
  if (c && !c->isDestroyed()) h_ = c->slot_;
}

}  // namespace platform
