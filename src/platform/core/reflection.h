#pragma once
// One reflection table per component type and per plain record: settable fields (name,
// type, default), read-only state shown in snapshots, and messages by name. Scene files,
// snapshots, messages by name, signal receivers and template copies all go through it.
//
// Declaring a component:
//
//   class Load1 : public Component {
//   public:
//     static void reflect(TypeBuilder<Load1>& t) {
//       t.field("fadeSpeed", &Load1::fadeSpeed);
//       t.state("triggerEnter", &Load1::triggerEnter);   // read-only
//       t.state("nav", &Load1::body_, &Body::nav);         // read-only, a member of a member
//       t.shared("openDoors", &Load1::openDoors);         // a static member, read-only
//       t.message("OnSignal", &Load1::onSignal);          // void() / void(float) / Routine() ...
//     }
//     ...
//   };
//   COGMARCH_REGISTER(Load1)                    // in the .cpp (kTypeName is the displayed name)
//
// A plain record (setting group, SignalSender, ReceiverItem) has the same static
// reflect(RecordBuilder<T>&) and is used as a field type directly, also inside arrays.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

using Json = nlohmann::json;
class Component;
class Routine;
struct TypeInfo;
struct RecordInfo;
class Asset;

// ---- Message names -------------------------------------------------------------------

// A message name interned once into a small dense integer.
class MessageId {
public:
  MessageId() = default;
  explicit MessageId(std::string_view name);
  uint32_t value() const { return id_; }
  const std::string& name() const;
  bool valid() const { return id_ != 0; }
  bool operator==(const MessageId& o) const { return id_ == o.id_; }

private:
  uint32_t id_ = 0;  // 0 = no name
};

// The argument a message carries. Numbers convert between int and float on delivery.
// Delivery is synchronous, so text travels as a view; handlers that keep it copy it.
enum class ArgKind { None, Bool, Int, Float, String, Vector, Object, Transform };
using MessageArg = std::variant<std::monostate, bool, int, float, std::string_view, Vec3, ObjectRef>;
const char* argKindName(ArgKind k);

// ---- Field types ---------------------------------------------------------------------

enum class ValueKind {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Enum,
  Object,     // ObjectRef: a scene object or a stored template
  Component,  // Ref<T>
  Asset,      // std::shared_ptr<T> of a registered asset kind
  Record, Array,
  Map         // std::map<std::string, int>: read-only state (a tally by name)
};

// Resolves references found in scene data once every object of the file exists.
class RefContext {
public:
  virtual ~RefContext() = default;
  // `value` is the JSON of the reference; `where` names the field for error messages.
  virtual void deferObject(ObjectRef* slot, const Json& value, const std::string& where) = 0;
  virtual void deferComponent(ComponentHandle* slot, const TypeInfo* type, const Json& value,
                              const std::string& where) = 0;
  virtual std::shared_ptr<Asset> findAsset(const std::string& kind, const Json& value,
                                           const std::string& where) = 0;
  virtual void error(const std::string& where, const std::string& message) = 0;
};

// Rewrites references when a tree is copied: a reference into the copied tree is moved to
// the copy, any other is kept.
struct RefRemap {
  std::function<ObjectRef(ObjectRef)> object;
  std::function<ComponentHandle(ComponentHandle)> component;
};

struct FieldType {
  ValueKind kind;
  std::string name;                        // "float", "Vec3", "ReceiverItem[]", ...
  const FieldType* element = nullptr;      // Array
  const RecordInfo* record = nullptr;      // Record
  const TypeInfo* (*componentType)() = nullptr;  // Component (a getter: a type may refer to itself)
  std::string assetKind;                   // Asset
  std::vector<std::pair<std::string, int>> enumValues;  // Enum

  std::function<Json(const void*)> toJson;
  // Returns false (after reporting through ctx) when the value does not fit the type.
  std::function<bool(void*, const Json&, RefContext&, const std::string& where)> fromJson;
  std::function<void(void*, const void*)> copy;
  std::function<void(void*, const RefRemap&)> remap;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  std::function<void*(void*)> address;  // the field inside an instance
  bool readOnly = false;                // private state: shown, never set from data
};

// A program-wide value of a component type (a static member): one for all instances, alive
// without any. Shown in snapshots under the declaring type's name; never set from data.
struct SharedValueInfo {
  std::string name;
  const FieldType* type = nullptr;
  void* address = nullptr;
};

// Codec for one C++ type; specialised below for every supported field type.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
const FieldType* fieldTypeOf() {
  static const FieldType t = FieldCodec<T>::make();
  return &t;
}

// ---- Records -------------------------------------------------------------------------

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* findField(std::string_view n) const;
};

template <class T>
class RecordBuilder {
public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  template <class F>
  RecordBuilder& field(std::string name, F T::*member) {
    info_.fields.push_back(FieldInfo{std::move(name), fieldTypeOf<F>(),
                                     [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }, false});
    return *this;
  }
  template <class F>
  RecordBuilder& state(std::string name, F T::*member) {
    field(std::move(name), member);
    info_.fields.back().readOnly = true;
    return *this;
  }

private:
  RecordInfo& info_;
};

template <class T>
const RecordInfo* recordInfoOf() {
  static const RecordInfo info = [] {
    RecordInfo r;
    r.name = T::kRecordName;
    RecordBuilder<T> b(r);
    T::reflect(b);
    return r;
  }();
  return &info;
}

// ---- Component types -----------------------------------------------------------------

struct MessageInfo {
  MessageId id;
  ArgKind arg = ArgKind::None;
  bool routine = false;  // the handler is a timed routine, started on the receiver
  // Calls the handler; a routine-valued handler puts its routine into *started.
  // A plain function over a stored member pointer: messages are a hot path.
  using Thunk = void (*)(const unsigned char* fn, Component&, const MessageArg&, Routine* started);
  Thunk thunk = nullptr;
  alignas(16) unsigned char fn[16] = {};
  void call(Component& c, const MessageArg& a, Routine* started) const { thunk(fn, c, a, started); }
};

// Which lifecycle moments a type overrides; the frame loop only visits those.
enum Moment : uint32_t {
  kMomentEveryFrame = 1u << 0,
  kMomentAfterFrame = 1u << 1,
  kMomentPhysicsStep = 1u << 2,
  kMomentGuiPass = 1u << 3,
  kMomentStart = 1u << 4,
  kMomentStartRoutine = 1u << 5,
  kMomentCameraImage = 1u << 6,
  kMomentBeforeRender = 1u << 7,
};

struct TypeInfo {
  std::string name;             // displayed name: "Flashlight Mobile", "Wni4-5"
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
  std::vector<FieldInfo> fields;                        // base fields first
  std::vector<SharedValueInfo> shared;                  // declared by this type itself, not its base
  std::vector<MessageInfo> messages;                    // base messages first
  std::vector<int32_t> messageSlot;                     // MessageId value -> index, -1
  uint32_t moments = 0;
  bool allowMultiple = true;   // false: the scene loader refuses a second one on an object
  bool root = false;           // Component itself, which every type is, named as a base or not

  bool isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return other && other->root;
  }
  const MessageInfo* findMessage(MessageId id) const {
    uint32_t v = id.value();
    if (v >= messageSlot.size()) return nullptr;
    int32_t s = messageSlot[v];
    return s < 0 ? nullptr : &messages[static_cast<size_t>(s)];
  }
  const FieldInfo* findField(std::string_view n) const;
};

class TypeRegistry {
public:
  static TypeRegistry& instance();
  void add(TypeInfo* info);
  // By displayed name; also accepts the identifier form ("Wni4_5" for "Wni4-5").
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const;

private:
  std::map<std::string, TypeInfo*, std::less<>> byName_;
};

template <class T>
class TypeBuilder;

// The reflection table of component type T (built on first use).
template <class T>
TypeInfo* typeInfoOf();

// ---- Field codecs --------------------------------------------------------------------

namespace detail {
bool jsonNumber(const Json& j, double& out);
std::string jsonTypeName(const Json& j);
template <class T>
FieldType simpleType(ValueKind k, std::string name) {
  FieldType t;
  t.kind = k;
  t.name = std::move(name);
  t.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  t.remap = [](void*, const RefRemap&) {};
  return t;
}
Json vecToJson(const float* v, int n);
bool vecFromJson(float* v, int n, const Json& j, RefContext& ctx, const std::string& where);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static FieldType make();
};
template <>
struct FieldCodec<int> {
  static FieldType make();
};
// Bit masks (layer masks): a non-negative integer up to 0xffffffff, or -1 for all bits.
template <>
struct FieldCodec<uint32_t> {
  static FieldType make();
};
template <>
struct FieldCodec<float> {
  static FieldType make();
};
template <>
struct FieldCodec<std::string> {
  static FieldType make();
};
template <>
struct FieldCodec<Vec2> {
  static FieldType make();
};
template <>
struct FieldCodec<Vec3> {
  static FieldType make();
};
template <>
struct FieldCodec<Vec4> {
  static FieldType make();
};
template <>
struct FieldCodec<Quat> {
  static FieldType make();
};
template <>
struct FieldCodec<ObjectRef> {
  static FieldType make();
};
// A count per name (a score's tally): shown as a JSON object, never set from data.
template <>
struct FieldCodec<std::map<std::string, int>> {
  static FieldType make();
};
// A component of any type; written like a Ref<T>.
template <>
struct FieldCodec<ComponentHandle> {
  static FieldType make();
};

// Enums: provide a free function `enumValues(E*)` returning {{"Name", value}, ...}.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType make() {
    FieldType t = detail::simpleType<E>(ValueKind::Enum, "enum");
    for (auto& [n, v] : enumValues(static_cast<E*>(nullptr))) t.enumValues.emplace_back(n, static_cast<int>(v));
    auto values = t.enumValues;
    t.toJson = [values](const void* p) -> Json {
      int v = static_cast<int>(*static_cast<const E*>(p));
      for (auto& [n, x] : values)
        if (x == v) return n;
      return v;
    };
    t.fromJson = [values](void* p, const Json& j, RefContext& ctx, const std::string& where) {
      if (j.is_string()) {
        for (auto& [n, x] : values)
          if (n == j.get<std::string>()) {
            *static_cast<E*>(p) = static_cast<E>(x);
            return true;
          }
        ctx.error(where, "unknown value \"" + j.get<std::string>() + "\"");
        return false;
      }
      if (j.is_number_integer()) {
        *static_cast<E*>(p) = static_cast<E>(j.get<int>());
        return true;
      }
      ctx.error(where, "expected an enum name or integer, got " + detail::jsonTypeName(j));
      return false;
    };
    return t;
  }
};

Json componentRefToJson(ComponentHandle h);
const std::string& assetNameOf(const Asset& a);

// Component handle fields.
template <class C>
struct FieldCodec<Ref<C>> {
  static FieldType make() {
    FieldType t = detail::simpleType<Ref<C>>(ValueKind::Component, "Ref");
    t.componentType = [] { return static_cast<const TypeInfo*>(typeInfoOf<C>()); };
    t.name = std::string("Ref<") + C::kTypeName + ">";
    t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& where) {
      const TypeInfo* ct = typeInfoOf<C>();
      if (j.is_null()) {
        *static_cast<Ref<C>*>(p) = Ref<C>();
        return true;
      }
      // The slot is the handle inside the Ref; Ref<C> holds exactly one ComponentHandle.
      ctx.deferComponent(reinterpret_cast<ComponentHandle*>(p), ct, j, where);
      return true;
    };
    t.toJson = [](const void* p) { return componentRefToJson(static_cast<const Ref<C>*>(p)->untyped()); };
    t.remap = [](void* p, const RefRemap& m) {
      auto* r = static_cast<Ref<C>*>(p);
      *r = Ref<C>::fromUntyped(m.component(r->untyped()));
    };
    return t;
  }
};

// Asset fields: std::shared_ptr<A> where A derives from Asset and has kAssetKind.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static FieldType make() {
    FieldType t = detail::simpleType<std::shared_ptr<A>>(ValueKind::Asset, std::string("asset:") + A::kAssetKind);
    t.assetKind = A::kAssetKind;
    t.toJson = [](const void* p) -> Json {
      auto& a = *static_cast<const std::shared_ptr<A>*>(p);
      return a ? Json(assetNameOf(*a)) : Json(nullptr);
    };
    t.fromJson = [](void* p, const Json& j, RefContext& ctx, const std::string& where) {
      if (j.is_null()) {
        static_cast<std::shared_ptr<A>*>(p)->reset();
        return true;
      }
      auto found = ctx.findAsset(A::kAssetKind, j, where);
      if (!found) return false;
      auto typed = std::dynamic_pointer_cast<A>(found);
      if (!typed) {
        ctx.error(where, std::string("asset is not a ") + A::kAssetKind);
        return false;
      }
      *static_cast<std::shared_ptr<A>*>(p) = typed;
      return true;
    };
    return t;
  }
};

// Plain records: any struct with `static constexpr const char* kRecordName` and reflect().
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && requires { R::kRecordName; }>> {
  static FieldType make() {
    const RecordInfo* info = recordInfoOf<R>();
    FieldType t = detail::simpleType<R>(ValueKind::Record, info->name);
    t.record = info;
    t.toJson = [info](const void* p) {
      Json j = Json::object();
      for (auto& f : info->fields) j[f.name] = f.type->toJson(f.address(const_cast<void*>(p)));
      return j;
    };
    t.fromJson = [info](void* p, const Json& j, RefContext& ctx, const std::string& where) {
      if (!j.is_object()) {
        ctx.error(where, "expected an object for " + info->name + ", got " + detail::jsonTypeName(j));
        return false;
      }
      bool ok = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info->findField(it.key());
        std::string w = where + "." + it.key();
        if (!f) {
          ctx.error(w, "unknown field of " + info->name);
          ok = false;
          continue;
        }
        if (f->readOnly) {
          ctx.error(w, "is read-only state and cannot be set from data");
          ok = false;
          continue;
        }
        ok = f->type->fromJson(f->address(p), it.value(), ctx, w) && ok;
      }
      return ok;
    };
    t.remap = [info](void* p, const RefRemap& m) {
      for (auto& f : info->fields) f.type->remap(f.address(p), m);
    };
    return t;
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static_assert(!std::is_same_v<E, bool>, "use std::vector<int> or a record: vector<bool> has no addressable elements");
  static FieldType make() {
    const FieldType* el = fieldTypeOf<E>();
    FieldType t = detail::simpleType<std::vector<E>>(ValueKind::Array, el->name + "[]");
    t.element = el;
    t.toJson = [el](const void* p) {
      Json j = Json::array();
      for (auto& e : *static_cast<const std::vector<E>*>(p)) j.push_back(el->toJson(&e));
      return j;
    };
    t.fromJson = [el](void* p, const Json& j, RefContext& ctx, const std::string& where) {
      if (!j.is_array()) {
        ctx.error(where, "expected an array, got " + detail::jsonTypeName(j));
        return false;
      }
      auto& v = *static_cast<std::vector<E>*>(p);
      v.clear();
      v.resize(j.size());  // sized once: deferred references point into the elements
      bool ok = true;
      for (size_t i = 0; i < j.size(); ++i)
        ok = el->fromJson(&v[i], j[i], ctx, where + "[" + std::to_string(i) + "]") && ok;
      return ok;
    };
    t.remap = [el](void* p, const RefRemap& m) {
      for (auto& e : *static_cast<std::vector<E>*>(p)) el->remap(&e, m);
    };
    return t;
  }
};

}  // namespace platform
