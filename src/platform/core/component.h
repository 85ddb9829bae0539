#pragma once
// The component base: every lifecycle moment the engine calls, plus the conveniences that
// game code uses all the time (its object, the engine, routines, messages).
//
// Moments, in the order a component meets them (the rules are in lifecycle.h):
//   onCreate   inside the call that loads, spawns, adds or first activates it
//   onEnable   right after onCreate, and on every later switch-on (object or flag)
//   start / startTimed   once, after creation, before the first every-frame call and before
//              any notification the component handles
//   everyPhysicsStep (every physics step), everyFrame (every frame), afterFrame (after animation)
//   onGuiPass (GUI pass), beforeRender / onCameraImage (rendering)
//   onDisable  on switch-off, and before onDestroy
//   onDestroy  when it or its object is destroyed
// Notifications (trigger, collision, controller hit, pointer, visibility) reach disabled
// components too; frame calls and the GUI pass do not.

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace platform {

class Engine;
class SceneObject;
class Collider;
struct Collision;
struct ControllerHit;
class Camera;
class RenderTexture;
template <class T>
class TypeBuilder;

class Component {
public:
  static constexpr const char* kTypeName = "Component";
  static void reflect(TypeBuilder<Component>&) {}

  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // ---- lifecycle moments (override what you need) ----
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual Routine startTimed() { return {}; }  // start that waits; runs right after start()
  virtual void everyFrame() {}
  virtual void afterFrame() {}
  virtual void everyPhysicsStep() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onSceneLoaded() {}
  virtual void onAppPause(bool paused) {}
  virtual void onAppFocus(bool focused) {}
  virtual void onAppQuit() {}

  // physics (called by the physics subsystem)
  virtual void onVolumeEnter(Collider& other) {}
  virtual void onVolumeStay(Collider& other) {}
  virtual void onVolumeLeave(Collider& other) {}
  virtual void onContactBegin(const Collision& c) {}
  virtual void onContactStay(const Collision& c) {}
  virtual void onContactEnd(const Collision& c) {}
  virtual void onControllerHit(const ControllerHit& hit) {}

  // pointer on this object's collider (called by the input subsystem)
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}          // the press that began here ended, wherever it is now
  virtual void onPointerClick() {}       // pressed and released on this same collider
  virtual void onPointerEnter() {}
  virtual void onPointerExit() {}
  virtual void onPointerOver() {}        // every frame while the pointer is over it

  // GUI and rendering (called by those subsystems)
  virtual void onGuiPass() {}
  virtual void beforeRender(Camera& camera) {}
  virtual void onCameraImage(RenderTexture& source, RenderTexture& destination);
  virtual void onShown() {}
  virtual void onHidden() {}

  // ---- identity ----
  const TypeInfo& type() const { return *type_; }
  const std::string& typeName() const { return type_->name; }
  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  ComponentHandle handle() const { return ComponentHandle(this); }
  bool isDestroyed() const { return destroyed_; }
  bool isStarted() const { return started_; }

  // ---- enabled flag ----
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Inline: the frame loop asks this of every component it visits.
  bool isActiveAndEnabled() const { return enabled_ && objectActive_ && !destroyed_; }

  // ---- timed routines ----
  // Starts `r` owned by this component; the body runs at once up to its first wait.
  // `name` lets stopRoutines(name) find it later.
  RoutineHandle startRoutine(Routine r, std::string_view name = {});
  // Starts the message-handling routine called `method` on this component, by name.
  RoutineHandle startRoutine(std::string_view method);
  void stopRoutines(std::string_view name);  // every instance of that name on this component
  void stopAllRoutines();
  // Calls this component's message `method` after `delay` seconds (a routine like any other).
  void invoke(std::string_view method, double delay);
  void cancelInvoke(std::string_view method);

  // ---- messages by name (to this component's object) ----
  bool sendMessage(MessageId msg, const MessageArg& arg = {}, bool requireReceiver = false);
  bool sendMessage(std::string_view msg, const MessageArg& arg = {}, bool requireReceiver = false);
  // Calls one message handler of this component only; false when it has none of that name.
  bool call(MessageId msg, const MessageArg& arg = {});

  // ---- shortcuts to the object ----
  template <class T>
  T* getComponent() const;

protected:
  Component() = default;

private:
  friend class SceneObject;
  friend class Engine;
  friend class Lifecycle;
  friend class RoutineScheduler;
  friend class ComponentHandle;
  friend struct LifecycleProbe;  // tests only: breaks a flag on purpose to see Engine::validate catch it
  const TypeInfo* type_ = nullptr;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // onEnable ran without a matching onDisable
  bool objectActive_ = false;  // a copy of the object's activeInHierarchy: the frame loop reads only the component
  bool destroyed_ = false;
  uint64_t seq_ = 0;  // creation order across the engine
  detail::SlotTable::Handle slot_{};
  std::vector<RoutineState*> routines_;  // routines this component owns or runs
};

// ---- Type builder ----------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(std::string name, F T::*member) {
    info_.fields.push_back(FieldInfo{std::move(name), fieldTypeOf<F>(),
                                     [member](void* o) -> void* { return &(static_cast<T*>(static_cast<Component*>(o))->*member); },
                                     false});
    return *this;
  }
  // Private state named in the design: shown in snapshots, never set from data.
  template <class F>
  TypeBuilder& state(std::string name, F T::*member) {
    field(std::move(name), member);
    info_.fields.back().readOnly = true;
    return *this;
  }
  // Private state kept inside a member (a helper struct the component owns), shown under
  // its own name as if the component held it directly.
  template <class M, class F>
  TypeBuilder& state(std::string name, M T::*part, F M::*member) {
    info_.fields.push_back(FieldInfo{
        std::move(name), fieldTypeOf<F>(),
        [part, member](void* o) -> void* { return &((static_cast<T*>(static_cast<Component*>(o))->*part).*member); },
        true});
    return *this;
  }
  // A program-wide value (a static member, `&T::value`): declared once, shown in snapshots
  // under this type's name whether or not an instance exists, never set from data. A
  // family member does not inherit its base's shared values; the base shows them.
  template <class F>
  TypeBuilder& shared(std::string name, F* value) {
    static_assert(!std::is_const_v<F>, "constants are not program-wide state");
    info_.shared.push_back(SharedValueInfo{std::move(name), fieldTypeOf<F>(), value});
    return *this;
  }
  // Message handlers: void() or Routine(), with no argument or one of bool, int, float,
  // std::string, Vec3, ObjectRef.
  template <class R, class C>
  TypeBuilder& message(std::string_view name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    using Fn = R (C::*)();
    add(name, ArgKind::None, std::is_same_v<R, Routine>, fn,
        [](const unsigned char* stored, Component& c, const MessageArg&, Routine* started) {
          Fn f;
          std::memcpy(&f, stored, sizeof f);
          if constexpr (std::is_same_v<R, Routine>) *started = (static_cast<T&>(c).*f)();
          else (static_cast<T&>(c).*f)();
        });
    return *this;
  }
  template <class R, class C, class A>
  TypeBuilder& message(std::string_view name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Arg = std::remove_cvref_t<A>;
    using Fn = R (C::*)(A);
    add(name, argKindOf<Arg>(), std::is_same_v<R, Routine>, fn,
        [](const unsigned char* stored, Component& c, const MessageArg& a, Routine* started) {
          Fn f;
          std::memcpy(&f, stored, sizeof f);
          if constexpr (std::is_same_v<R, Routine>) *started = (static_cast<T&>(c).*f)(argAs<Arg>(a));
          else (static_cast<T&>(c).*f)(argAs<Arg>(a));
        });
    return *this;
  }
  // Inherit the fields and messages of a reflected base (a family's shared mechanism).
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* b = typeInfoOf<B>();
    info_.base = b;
    info_.fields.insert(info_.fields.begin(), b->fields.begin(), b->fields.end());
    info_.messages.insert(info_.messages.begin(), b->messages.begin(), b->messages.end());
    return *this;
  }
  TypeBuilder& single() {
    info_.allowMultiple = false;
    return *this;
  }

  template <class A>
  static constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, Vec3>) return ArgKind::Vector;
    else if constexpr (std::is_same_v<A, ObjectRef>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "unsupported message argument type");
  }

private:
  template <class Fn>
  void add(std::string_view name, ArgKind k, bool routine, Fn fn, MessageInfo::Thunk thunk) {
    static_assert(sizeof(Fn) <= sizeof(MessageInfo::fn), "member function pointer too large");
    MessageInfo m;
    m.id = MessageId(name);
    m.arg = k;
    m.routine = routine;
    m.thunk = thunk;
    std::memcpy(m.fn, &fn, sizeof fn);
    // A redeclared name (for example in a family member) replaces the base's handler.
    for (auto& old : info_.messages)
      if (old.id == m.id) {
        old = m;
        return;
      }
    info_.messages.push_back(m);
  }
  TypeInfo& info_;

public:
  template <class A>
  static A argAs(const MessageArg& a);
};

// The notifications a type handles, kept in the high bits of TypeInfo::moments beside the
// frame moments: a notification starts a component whose start is due only if it handles
// that notification (see startIfDue in lifecycle.h).
enum Notice : uint32_t {
  kNoticeVolume = 1u << 24,         // onVolumeEnter, onVolumeStay, onVolumeLeave
  kNoticeContact = 1u << 25,        // onContactBegin, onContactStay, onContactEnd
  kNoticeControllerHit = 1u << 26,  // onControllerHit
  kNoticePointer = 1u << 27,        // onPointerDown, Up, Click, Enter, Exit, Over
  kNoticeVisibility = 1u << 28,     // onShown, onHidden
};
static_assert(static_cast<uint32_t>(kMomentBeforeRender) < static_cast<uint32_t>(kNoticeVolume),
              "frame moments and notices share TypeInfo::moments");

namespace detail {
void finishType(TypeInfo& info);  // builds the message table and registers the type
int messageArgToInt(const MessageArg& a);
float messageArgToFloat(const MessageArg& a);
bool messageArgToBool(const MessageArg& a);
std::string messageArgToString(const MessageArg& a);
Vec3 messageArgToVec3(const MessageArg& a);
ObjectRef messageArgToObject(const MessageArg& a);

// Stay notifications come every step for every overlapping pair; callers skip components
// that leave them as they are. Past the frame moments' bits (reflection.h).
inline constexpr uint32_t kMomentVolumeStay = 1u << 16;
inline constexpr uint32_t kMomentContactStay = 1u << 17;

template <class T>
uint32_t momentsOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::everyFrame), void (Component::*)()>) m |= kMomentEveryFrame;
  if constexpr (!std::is_same_v<decltype(&T::afterFrame), void (Component::*)()>) m |= kMomentAfterFrame;
  if constexpr (!std::is_same_v<decltype(&T::everyPhysicsStep), void (Component::*)()>) m |= kMomentPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::onGuiPass), void (Component::*)()>) m |= kMomentGuiPass;
  if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kMomentStart;
  if constexpr (!std::is_same_v<decltype(&T::startTimed), Routine (Component::*)()>) m |= kMomentStartRoutine;
  if constexpr (!std::is_same_v<decltype(&T::onCameraImage), void (Component::*)(RenderTexture&, RenderTexture&)>)
    m |= kMomentCameraImage;
  if constexpr (!std::is_same_v<decltype(&T::beforeRender), void (Component::*)(Camera&)>) m |= kMomentBeforeRender;
  using OnCollider = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::onVolumeEnter), OnCollider> ||
                !std::is_same_v<decltype(&T::onVolumeStay), OnCollider> ||
                !std::is_same_v<decltype(&T::onVolumeLeave), OnCollider>)
    m |= kNoticeVolume;
  using OnCollision = void (Component::*)(const Collision&);
  if constexpr (!std::is_same_v<decltype(&T::onContactBegin), OnCollision> ||
                !std::is_same_v<decltype(&T::onContactStay), OnCollision> ||
                !std::is_same_v<decltype(&T::onContactEnd), OnCollision>)
    m |= kNoticeContact;
  if constexpr (!std::is_same_v<decltype(&T::onControllerHit), void (Component::*)(const ControllerHit&)>)
    m |= kNoticeControllerHit;
  using Plain = void (Component::*)();
  if constexpr (!std::is_same_v<decltype(&T::onPointerDown), Plain> || !std::is_same_v<decltype(&T::onPointerUp), Plain> ||
                !std::is_same_v<decltype(&T::onPointerClick), Plain> ||
                !std::is_same_v<decltype(&T::onPointerEnter), Plain> ||
                !std::is_same_v<decltype(&T::onPointerExit), Plain> || !std::is_same_v<decltype(&T::onPointerOver), Plain>)
    m |= kNoticePointer;
  if constexpr (!std::is_same_v<decltype(&T::onShown), Plain> || !std::is_same_v<decltype(&T::onHidden), Plain>)
    m |= kNoticeVisibility;
  if constexpr (!std::is_same_v<decltype(&T::onVolumeStay), void (Component::*)(Collider&)>) m |= kMomentVolumeStay;
  if constexpr (!std::is_same_v<decltype(&T::onContactStay), void (Component::*)(const Collision&)>)
    m |= kMomentContactStay;
  return m;
}
}  // namespace detail

template <class T>
template <class A>
A TypeBuilder<T>::argAs(const MessageArg& a) {
  if constexpr (std::is_same_v<A, bool>) return detail::messageArgToBool(a);
  else if constexpr (std::is_same_v<A, int>) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    return detail::messageArgToInt(a);
  } else if constexpr (std::is_same_v<A, float>) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    return detail::messageArgToFloat(a);
  }
  else if constexpr (std::is_same_v<A, std::string>) return detail::messageArgToString(a);
  else if constexpr (std::is_same_v<A, Vec3>) return detail::messageArgToVec3(a);
  else if constexpr (std::is_same_v<A, ObjectRef>) return detail::messageArgToObject(a);
}

// Every component type declares `static constexpr const char* kTypeName` (its displayed
// name) and `static void reflect(TypeBuilder<T>&)`; the table is built on first use.
template <class T>
TypeInfo* typeInfoOf() {
  static TypeInfo* info = [] {
    auto* t = new TypeInfo();
    t->name = T::kTypeName;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      t->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    t->moments = detail::momentsOf<T>();
    TypeBuilder<T> b(*t);
    T::reflect(b);
    detail::finishType(*t);
    return t;
  }();
  return info;
}

template <class T>
T* as(Component* c) {
  return c && c->type().isA(typeInfoOf<T>()) ? static_cast<T*>(c) : nullptr;
}

}  // namespace platform

// Registers a component type for lookup by name (scene files, snapshots). Put it in the
// type's .cpp file.
#define COGMARCH_CAT2(a, b) a##b
#define COGMARCH_CAT(a, b) COGMARCH_CAT2(a, b)
#define COGMARCH_REGISTER(Type) \
  [[maybe_unused]] static const bool COGMARCH_CAT(cogmarch_registered_, __LINE__) = (::platform::typeInfoOf<Type>(), true);
