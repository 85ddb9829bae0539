#pragma once
// Generation-checked handles. Every reference that outlives a call is one of these:
// it reads as absent once its target is destroyed, even after the memory is reused.
// The slot tables are process-wide, so a handle kept in a program-wide value stays safe
// across scene loads and even across engines (tests create many).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace detail {

// A table of slots; each slot holds a pointer and the generation of its current occupant.
class SlotTable {
public:
  struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
  };
  Handle add(void* target);
  void remove(Handle h);  // bumps the generation; the handle and all copies turn absent
  void* get(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.target : nullptr;
  }
  // Appends, prefixed by `what`, every inconsistency between the slots and the free list:
  // a slot is either free (no target) or held (a target), and free at most once.
  void validate(const char* what, std::vector<std::string>& problems) const;

private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

SlotTable& objectSlots();
SlotTable& componentSlots();

}  // namespace detail

class SceneObject;
class Component;

// Handle to a scene object (or a stored template).
class ObjectRef {
public:
  ObjectRef() = default;
  ObjectRef(const SceneObject* obj);  // NOLINT: implicit, a live object converts to its handle
  SceneObject* get() const { return static_cast<SceneObject*>(detail::objectSlots().get(h_)); }
  SceneObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return h_.index == o.h_.index && h_.generation == o.h_.generation; }
  bool isNull() const { return h_.generation == 0; }  // never set (as opposed to set and destroyed)
  detail::SlotTable::Handle raw() const { return h_; }

private:
  friend class SceneObject;
  detail::SlotTable::Handle h_{};
};

// Untyped component handle.
class ComponentHandle {
public:
  ComponentHandle() = default;
  ComponentHandle(const Component* c);  // NOLINT
  Component* get() const { return static_cast<Component*>(detail::componentSlots().get(h_)); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ComponentHandle& o) const { return h_.index == o.h_.index && h_.generation == o.h_.generation; }
  detail::SlotTable::Handle raw() const { return h_; }

private:
  friend class Component;
  detail::SlotTable::Handle h_{};
};

// Typed component handle. T is a component type (derived from Component).
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(T* c) : h_(c) {}  // NOLINT
  Ref(std::nullptr_t) {}  // NOLINT
  T* get() const { return static_cast<T*>(h_.get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  ComponentHandle untyped() const { return h_; }
  // Only for code that has checked the type (reflection, scene loading).
  static Ref fromUntyped(ComponentHandle h) { Ref r; r.h_ = h; return r; }

private:
  ComponentHandle h_;
};

}  // namespace platform
