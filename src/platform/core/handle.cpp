/*
 * Pairs each registered pointer with a slot index and a generation, so a handle can be checked
 * before its target is used. A removed slot goes onto a free list and a later add reuses it under
 * a higher generation, which makes copies of the old handle read as null. Objects and components
 * have separate process-wide tables, and the reference constructors copy the handle stored in
 * their target instead of taking a new slot.
 */
#include "platform/core/handle.h"

#include "platform/core/assert.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
namespace detail {

SlotTable::Handle SlotTable::add(void* target) {
  COGMARCH_ASSERT(target, "a handle slot holds a live target");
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
  // A second remove with the same handle stops here, because the first raised the generation; the
  // index is not pushed twice.
  if (s.generation != h.generation) return;
  s.target = nullptr;
  ++s.generation;
  // After 4294967295 the counter wraps to 0, the null generation, so it moves on to 1.
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

void SlotTable::validate(const char* what, std::vector<std::string>& problems) const {
  std::vector<char> free(slots_.size(), 0);
  for (uint32_t i : free_) {
    if (i >= slots_.size()) {
      problems.push_back(std::string(what) + " slot " + std::to_string(i) + ": on the free list but out of range");
      continue;
    }
    if (free[i]++) problems.push_back(std::string(what) + " slot " + std::to_string(i) + ": on the free list twice");
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.generation == 0) problems.push_back(std::string(what) + " slot " + std::to_string(i) + ": generation 0");
    if (free[i] && s.target) problems.push_back(std::string(what) + " slot " + std::to_string(i) + ": free but holds a target");
    if (!free[i] && !s.target) problems.push_back(std::string(what) + " slot " + std::to_string(i) + ": neither free nor held");
  }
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
