/*
 * Carries the talk between rig parts: a handler keeps a list of listening components and reaches
 * them by name. Notifications are sent as messages, while questions go through a table of answer
 * functions that the listeners' types fill in during reflection. Activities build on both:
 * starting one first asks the listeners for permission, then tells them, and stopping one tells
 * them again. Values and attempts go through the listeners in order of registration until one
 * gives a usable answer.
 */
#include "platform/packages/first_person_events.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/packages/first_person.h"

namespace platform {

namespace detail {

namespace {
// type name -> answer name -> function. Filled from reflect functions, so possibly during
// static initialisation: a function-local table is ready whenever it is first reached.
using AnswerTable = std::unordered_map<std::string, std::unordered_map<std::string, ListenerAnswer>>;
AnswerTable& answerTable() {
  static AnswerTable t;
  return t;
}
}  // namespace

// Registering the same type and name again replaces the earlier function.
void addListenerAnswer(const char* typeName, std::string name, ListenerAnswer fn) {
  answerTable()[typeName][std::move(name)] = std::move(fn);
}

// Walks from the component's own type up through its bases, so a derived type's answer wins over
// an inherited one. Types without any answers are skipped, not treated as the end of the chain.
const ListenerAnswer* findListenerAnswer(const Component& c, std::string_view name) {
  const AnswerTable& table = answerTable();
  for (const TypeInfo* t = &c.type(); t; t = t->base) {
    auto type = table.find(t->name);
    if (type == table.end()) continue;
    auto it = type->second.find(std::string(name));
    if (it != type->second.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace detail

// ---- activities ------------------------------------------------------------------------

PlayerActivity::PlayerActivity(PlayerEvents& owner, std::string name)
    : owner_(owner),
      name_(std::move(name)),
      canStart_("CanStart_" + name_),
      onStart_("OnStart_" + name_),
      onStop_("OnStop_" + name_) {}

bool PlayerActivity::tryStart() {
  if (active_) return false;
  if (!owner_.askAll(canStart_)) return false;
  // The state is complete before listeners are told, so they see the activity as active, and a
  // nested tryStart() returns false instead of starting it twice.
  active_ = true;
  startTime_ = owner_.engine().time().time;
  ++starts_;
  owner_.notify(onStart_);
  return true;
}

void PlayerActivity::stop() {
  if (!active_) return;
  // Cleared first, so a listener that calls stop() again does nothing and one that calls
  // tryStart() can begin a new run.
  active_ = false;
  owner_.notify(onStop_);
}

// ---- the handler -----------------------------------------------------------------------

void PlayerEvents::reflect(TypeBuilder<PlayerEvents>& t) {
  t.single();
  t.state("listeners", &PlayerEvents::listeners_).state("controller", &PlayerEvents::controller_);
}

void PlayerEvents::registerListener(Component& c) {
  // A component listed twice would be told everything twice.
  if (!isListener(c)) listeners_.push_back(ComponentHandle(&c));
}

void PlayerEvents::unregisterListener(Component& c) {
  ComponentHandle h(&c);
  std::erase(listeners_, h);
}

bool PlayerEvents::isListener(const Component& c) const {
  ComponentHandle h(&c);
  return std::find(listeners_.begin(), listeners_.end(), h) != listeners_.end();
}

std::vector<Component*> PlayerEvents::listeners() const {
  std::vector<Component*> out;
  for (const ComponentHandle& h : listeners_)
    if (Component* c = h.get(); c && !c->isDestroyed()) out.push_back(c);
  return out;
}

// Created on first use, so callers need not declare activities. The map holds pointers, so a
// returned reference stays good when more activities are added.
PlayerActivity& PlayerEvents::activity(std::string_view name) {
  auto it = activities_.find(name);
  if (it == activities_.end()) {
    std::string n(name);
    it = activities_.emplace(n, std::unique_ptr<PlayerActivity>(new PlayerActivity(*this, n))).first;
  }
  return *it->second;
}

// Looks without creating: an activity that was not used yet simply counts as inactive.
bool PlayerEvents::isActive(std::string_view name) const {
  auto it = activities_.find(name);
  return it != activities_.end() && it->second->active();
}

void PlayerEvents::notify(MessageId msg) {
  std::erase_if(listeners_, [](const ComponentHandle& h) { return !h.get(); });
  // A copy: a listener may register or unregister while it is told.
  for (Component* c : listeners()) c->call(msg);
}

// The first refusal ends the round. Listeners without this answer have no say, so with none at all
// the result is true.
bool PlayerEvents::askAll(const std::string& answer) {
  for (Component* c : listeners())
    if (const detail::ListenerAnswer* fn = detail::findListenerAnswer(*c, answer))
      if (!convert<bool>((*fn)(*c, {}), false)) return false;
  return true;
}

PlayerValue PlayerEvents::value(std::string_view name) const {
  std::string answer = "OnValue_" + std::string(name);
  for (Component* c : listeners())
    if (const detail::ListenerAnswer* fn = detail::findListenerAnswer(*c, answer)) {
      PlayerValue v = (*fn)(*c, {});
      // An empty value passes the question on; the caller gets an empty value when nobody answers.
      if (!std::holds_alternative<std::monostate>(v)) return v;
    }
  return {};
}

// Stops at the first success, so one listener serves each attempt: AddAmmo fills the first weapon
// of that name. With no taker it returns false, whereas askAll() returns true.
bool PlayerEvents::attempt(std::string_view name, const std::string& argument) {
  std::string answer = "OnAttempt_" + std::string(name);
  for (Component* c : listeners())
    if (const detail::ListenerAnswer* fn = detail::findListenerAnswer(*c, answer))
      if (convert<bool>((*fn)(*c, argument), false)) return true;
  return false;
}

FirstPersonController* PlayerEvents::controller() const {
  if (!controller_) controller_ = object().root().getComponentInChildren<FirstPersonController>();
  return controller_.get();
}

std::shared_ptr<Texture> PlayerEvents::groundTexture() const {
  FirstPersonController* c = controller();
  return c ? c->groundTexture() : nullptr;
}

std::optional<int> PlayerEvents::groundSurface() const {
  FirstPersonController* c = controller();
  return c ? c->groundSurface() : std::nullopt;
}

void PlayerEvents::everyFrame() {
  double now = engine().time().time;
  // Collected first because stop() runs listeners, and one that calls activity() may add to the
  // map while it is being walked. Started at 10 with a duration of 2, an activity stops in the
  // first frame at time 12 or later; a duration of 0 leaves it running until stop() is called.
  std::vector<PlayerActivity*> due;
  for (auto& [name, a] : activities_)
    if (a->active() && a->autoDuration() > 0 && now >= a->startTime() + a->autoDuration()) due.push_back(a.get());
  for (PlayerActivity* a : due) a->stop();
}

// Starts from the root, so any part of the rig can pass its own object, wherever the handler sits;
// nullptr when the hierarchy has none.
PlayerEvents* findPlayerEvents(const SceneObject& part) {
  return const_cast<SceneObject&>(part).root().getComponentInChildren<PlayerEvents>();
}

COGMARCH_REGISTER(platform::PlayerEvents)

}  // namespace platform
