#pragma once
// The first-person rig's player event handler: named activities, values and attempts,
// answered by the components that register with it as listeners.
//
// Naming conventions, for an activity X, a value V and an attempt A:
//   CanStart_X   condition asked of every listener before X starts (all must agree)
//   OnStart_X    message by name to every listener when X starts
//   OnStop_X     message by name to every listener when X stops
//   OnValue_V    a listener's answer to "what is V?"
//   OnAttempt_A  a listener's try at A (the first that succeeds ends the attempt)
// The messages are ordinary messages by name (declared with t.message). Conditions,
// values and attempts return something, so a listener type declares them once, in its
// reflect, in a table of answers beside its messages:
//
//   static void reflect(TypeBuilder<WeaponReloader>& t) {
//     t.message("OnStart_Reload", &WeaponReloader::OnStart_Reload);
//     t.message("OnStop_Reload", &WeaponReloader::OnStop_Reload);
//     platform::ListenerAnswers<WeaponReloader>()
//         .answer("CanStart_Reload", &WeaponReloader::CanStart_Reload)
//         .answer("OnValue_CurrentWeaponReloadDuration",
//                 &WeaponReloader::OnValue_CurrentWeaponReloadDuration);
//   }
//   void WeaponReloader::onEnable() { if (m_Player) m_Player->registerListener(*this); }
//   void WeaponReloader::onDisable() { if (m_Player) m_Player->unregisterListener(*this); }
//
//   PlayerActivity& reload = m_Player->activity(PlayerEvents::kReload);
//   reload.setAutoDuration(m_Player->value(PlayerEvents::kCurrentWeaponReloadDuration, 0.0f));
//   if (!m_Player->value(PlayerEvents::kCurrentWeaponName, std::string()).empty()) ...
//   bool took = m_Player->attempt(PlayerEvents::kRemoveClip);
//
// An answer returning PlayerValue may decline with an empty value (std::monostate): the
// next listener is asked. Listeners are asked in the order they registered; a destroyed
// listener is dropped. The rig's own parts (weapon, inventory) answer the names below.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Texture;
class PlayerEvents;
class FirstPersonController;

// A value a listener answers with; std::monostate means "no answer".
using PlayerValue = std::variant<std::monostate, bool, int, float, std::string>;

namespace detail {
// Answer functions per listener type name; argument is the attempt's text (or "").
using ListenerAnswer = std::function<PlayerValue(Component&, const std::string&)>;
void addListenerAnswer(const char* typeName, std::string name, ListenerAnswer fn);
// The answer `name` of `c`'s type (or a base type's), or nullptr.
const ListenerAnswer* findListenerAnswer(const Component& c, std::string_view name);

template <class R>
PlayerValue toPlayerValue(R&& r) {
  using V = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<V, PlayerValue>) return std::forward<R>(r);
  else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                     std::is_same_v<V, std::string>)
    return PlayerValue(std::forward<R>(r));
  else if constexpr (std::is_same_v<V, double>) return PlayerValue(static_cast<float>(r));
  else static_assert(sizeof(V) == 0, "answers are bool, int, float, std::string or PlayerValue");
}
}  // namespace detail

// Declares the answers of listener type T (call it from T::reflect). Answers of a base
// type count for its members too.
template <class T>
class ListenerAnswers {
public:
  template <class R, class C>
  ListenerAnswers& answer(std::string name, R (C::*fn)()) {
    return add(std::move(name), [fn](Component& c, const std::string&) { return detail::toPlayerValue((static_cast<T&>(c).*fn)()); });
  }
  template <class R, class C>
  ListenerAnswers& answer(std::string name, R (C::*fn)() const) {
    return add(std::move(name), [fn](Component& c, const std::string&) { return detail::toPlayerValue((static_cast<T&>(c).*fn)()); });
  }
  // Attempts that take a text (an item name).
  template <class R, class C, class A>
  ListenerAnswers& answer(std::string name, R (C::*fn)(A)) {
    static_assert(std::is_same_v<std::remove_cvref_t<A>, std::string>, "an attempt's argument is a text");
    return add(std::move(name), [fn](Component& c, const std::string& a) { return detail::toPlayerValue((static_cast<T&>(c).*fn)(a)); });
  }

private:
  ListenerAnswers& add(std::string name, detail::ListenerAnswer fn) {
    static_assert(std::is_base_of_v<Component, T>);
    detail::addListenerAnswer(T::kTypeName, std::move(name), std::move(fn));
    return *this;
  }
};

// One named activity of a handler. References stay valid while the handler lives.
class PlayerActivity {
public:
  const std::string& name() const { return name_; }
  bool active() const { return active_; }
  // Asks CanStart_<name> of every listener that declares it, in order, stopping at the
  // first refusal; then marks the activity active and sends OnStart_<name>. False (and
  // nothing sent) when it is already active or refused.
  bool tryStart();
  // Marks it inactive and sends OnStop_<name>; nothing when it is not active.
  void stop();
  // Seconds after its start at which the activity stops by itself; 0 or less: never.
  // Kept across starts; a change while active applies to the running one (it stops in the
  // first frame at or after start + duration).
  float autoDuration() const { return autoDuration_; }
  void setAutoDuration(float seconds) { autoDuration_ = seconds; }
  double startTime() const { return startTime_; }  // game time of the last start
  int starts() const { return starts_; }

private:
  friend class PlayerEvents;
  PlayerActivity(PlayerEvents& owner, std::string name);
  PlayerEvents& owner_;
  std::string name_;
  std::string canStart_;
  MessageId onStart_, onStop_;
  bool active_ = false;
  float autoDuration_ = 0;
  double startTime_ = 0;
  int starts_ = 0;
};

class PlayerEvents : public Component {
public:
  static constexpr const char* kTypeName = "PlayerEvents";
  static void reflect(TypeBuilder<PlayerEvents>& t);

  // Names the rig's own parts use and answer.
  static constexpr const char* kReload = "Reload";  // activity
  static constexpr const char* kDeath = "Death";    // activity, started by the damage handler
  static constexpr const char* kCurrentWeaponWielded = "CurrentWeaponWielded";          // bool
  static constexpr const char* kCurrentWeaponName = "CurrentWeaponName";                // text
  static constexpr const char* kCurrentWeaponAmmoCount = "CurrentWeaponAmmoCount";      // int
  static constexpr const char* kCurrentWeaponMaxAmmoCount = "CurrentWeaponMaxAmmoCount";  // int
  static constexpr const char* kCurrentWeaponClipCount = "CurrentWeaponClipCount";      // int
  static constexpr const char* kCurrentWeaponReloadDuration = "CurrentWeaponReloadDuration";  // float
  static constexpr const char* kRemoveClip = "RemoveClip";                      // attempt
  static constexpr const char* kAddAmmo = "AddAmmo";                            // attempt(item name)
  static constexpr const char* kRefillCurrentWeapon = "RefillCurrentWeapon";    // attempt

  // ---- listeners ----
  void registerListener(Component& c);  // once: registering again changes nothing
  void unregisterListener(Component& c);
  bool isListener(const Component& c) const;
  std::vector<Component*> listeners() const;  // live ones, in registration order

  // ---- activities ----
  PlayerActivity& activity(std::string_view name);  // made on first use
  bool isActive(std::string_view name) const;

  // ---- values (OnValue_<name>) ----
  // The first listener's answer, or empty when nobody answers.
  PlayerValue value(std::string_view name) const;
  // Typed: numbers convert between bool, int and float; a text only to a text. `otherwise`
  // when nobody answers or the answer does not convert.
  template <class T>
  T value(std::string_view name, T otherwise) const {
    return convert<T>(value(name), std::move(otherwise));
  }
  std::string value(std::string_view name, const char* otherwise) const {
    return convert<std::string>(value(name), otherwise);
  }

  // ---- attempts (OnAttempt_<name>) ----
  // Tries listeners in order; true at the first that succeeds, false when none does.
  bool attempt(std::string_view name, const std::string& argument = {});

  // ---- the ground under the rig (from the rig's FirstPersonController) ----
  std::shared_ptr<Texture> groundTexture() const;  // nullptr: none known
  std::optional<int> groundSurface() const;        // empty: the ground has no number
  FirstPersonController* controller() const;       // found among the rig's descendants

  void everyFrame() override;  // ends activities whose automatic duration has passed

private:
  friend class PlayerActivity;
  void notify(MessageId msg);
  bool askAll(const std::string& answer);  // every declared answer must be true
  template <class T>
  static T convert(const PlayerValue& v, T otherwise);

  std::vector<ComponentHandle> listeners_;
  std::map<std::string, std::unique_ptr<PlayerActivity>, std::less<>> activities_;
  mutable Ref<FirstPersonController> controller_;
};

template <class T>
T PlayerEvents::convert(const PlayerValue& v, T otherwise) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return otherwise;
  } else {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>);
    if (auto* b = std::get_if<bool>(&v)) return static_cast<T>(*b);
    if (auto* i = std::get_if<int>(&v)) return static_cast<T>(*i);
    if (auto* f = std::get_if<float>(&v)) return static_cast<T>(*f);
    return otherwise;
  }
}

// Finds the player event handler of the rig `part` belongs to: among all descendants of
// its hierarchy's root. nullptr when there is none.
PlayerEvents* findPlayerEvents(const SceneObject& part);

}  // namespace platform
