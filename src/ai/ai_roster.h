#pragma once
// Every creature of a kind that was in the scene when one of them started. The creatures of
// a scene start together and see the same crowd, so they share one list instead of holding
// a copy each: a thousand monsters keep one list of a thousand, not a thousand such lists,
// which would also scatter every monster's own data over megabytes of memory.

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace game::ai {

template <class T>
class Roster {
public:
  using List = std::vector<platform::Ref<T>>;

  // Takes every T now in the scene, in scene order.
  void takeFrom(platform::Engine& engine) {
    List now;
    for (T* c : engine.template findComponents<T>()) now.emplace_back(c);
    std::shared_ptr<const List> last = lastTaken().lock();
    if (last && *last == now) {
      list_ = std::move(last);
      return;
    }
    list_ = std::make_shared<const List>(std::move(now));
    lastTaken() = list_;
  }

  const List& members() const { return list_ ? *list_ : nobody(); }
  bool empty() const { return members().empty(); }
  typename List::const_iterator begin() const { return members().begin(); }
  typename List::const_iterator end() const { return members().end(); }

  // Template copies point their references at the copies; the shared list stays as it is.
  void remap(const platform::RefRemap& m) {
    if (!list_) return;
    List mapped = *list_;
    for (auto& r : mapped) r = platform::Ref<T>::fromUntyped(m.component(r.untyped()));
    if (mapped != *list_) list_ = std::make_shared<const List>(std::move(mapped));
  }

private:
  static const List& nobody() {
    static const List none;
    return none;
  }
  // The list the last creature of the kind took, while someone still holds it.
  static std::weak_ptr<const List>& lastTaken() {
    static std::weak_ptr<const List> last;
    return last;
  }

  std::shared_ptr<const List> list_;
};

}  // namespace game::ai

namespace platform {

// Shown in snapshots as the plain array of references it holds; never set from data.
template <class T>
struct FieldCodec<game::ai::Roster<T>> {
  static FieldType make() {
    using R = game::ai::Roster<T>;
    const FieldType* el = fieldTypeOf<Ref<T>>();
    FieldType t = detail::simpleType<R>(ValueKind::Array, el->name + "[]");
    t.element = el;
    t.toJson = [el](const void* p) {
      Json j = Json::array();
      for (auto& e : *static_cast<const R*>(p)) j.push_back(el->toJson(&e));
      return j;
    };
    t.fromJson = [](void*, const Json&, RefContext& ctx, const std::string& where) {
      ctx.error(where, "is filled when the creature starts and cannot be set from data");
      return false;
    };
    t.remap = [](void* p, const RefRemap& m) { static_cast<R*>(p)->remap(m); };
    return t;
  }
};

}  // namespace platform
