/*
 * Carries a trigger from creation to its ending. onCreate applies the first list; an entry or stay
 * callback goes through tryFire, and fire applies the second list. With nothing staged, finish
 * follows at once; otherwise each staged switch gets its own coroutine and the longest one calls
 * finish. triggerEnter is the latch between them, and a subclass may clear it to arm the trigger
 * again.
 */
#include "triggers/OneShotSwitch.h"

#include "platform/physics/physics.h"
#include "triggers/switch_objects.h"

namespace game {

OneShotSwitch::OneShotSwitch(const char* tag, std::vector<Switch> atCreation, std::vector<Switch> whenFired, Then then)
    : OneShotSwitch(tag, std::move(atCreation), std::move(whenFired), then, Options{}) {}

OneShotSwitch::OneShotSwitch(const char* tag, std::vector<Switch> atCreation, std::vector<Switch> whenFired, Then then,
                             Options options)
    : tag_(tag),
      atCreation_(std::move(atCreation)),
      whenFired_(std::move(whenFired)),
      then_(then),
      options_(std::move(options)) {}

void OneShotSwitch::reflect(platform::TypeBuilder<OneShotSwitch>& t) {
  t.state("triggerEnter", &OneShotSwitch::triggerEnter);
}

void OneShotSwitch::apply(const std::vector<Switch>& switches) {
  for (const Switch& s : switches) triggers::switchObject(*s.target, s.on);
}

void OneShotSwitch::onCreate() {
  if (options_.reportsUnsetTargets) reportUnsetTargets();
  apply(atCreation_);
}

// Looks at the reflected fields, not at the switch lists: an object field that reflect() leaves
// out goes unreported. A warning does not stop the trigger from working with the targets it has.
void OneShotSwitch::reportUnsetTargets() {
  for (const platform::FieldInfo& f : type().fields) {
    if (f.type->kind != platform::ValueKind::Object) continue;
    if (*static_cast<const platform::ObjectRef*>(f.address(static_cast<platform::Component*>(this)))) continue;
    engine().log().warning("The " + typeName() + " trigger has no " + f.name + " to switch: " + object().name(),
                           platform::ObjectRef(&object()));
  }
}

bool OneShotSwitch::isOfTag(const platform::Collider& other) const { return other.object().compareTag(tag_); }

void OneShotSwitch::onVolumeEnter(platform::Collider& other) {
  if (options_.fires == Fires::OnEntry) tryFire(other);
}

void OneShotSwitch::onVolumeStay(platform::Collider& other) {
  if (options_.fires == Fires::WhileInside) tryFire(other);
}

void OneShotSwitch::tryFire(platform::Collider& other) {
  // Any other body leaves the trigger armed for the next one.
  if (triggerEnter || !isOfTag(other)) return;
  // Set before anything moves: a second body in the same physics step finds it fired.
  triggerEnter = true;
  fire();
}

void OneShotSwitch::fire() {
  apply(whenFired_);
  if (options_.staged.empty()) {
    finish();
    return;
  }
  // Every clock counts from this moment; the longest (the last listed of equals) ends it.
  size_t longest = 0;
  // Delays of 2, 5 and 5 give index 2. A strict comparison would stop at index 1, and the ending
  // could come before the last target is switched on.
  for (size_t i = 1; i < options_.staged.size(); ++i)
    if (options_.staged[i].delay >= options_.staged[longest].delay) longest = i;
  for (size_t i = 0; i < options_.staged.size(); ++i) startRoutine(stage(options_.staged[i], i == longest));
}

// The entry is taken by value, so the coroutine keeps its own copy across the wait.
platform::Routine OneShotSwitch::stage(Staged s, bool last) {
  co_await platform::wait(s.delay);
  triggers::switchOn(*s.target);
  if (last) finish();
}

void OneShotSwitch::finish() {
  switch (then_) {
    case Then::DestroySelf:
      // The delay counts from here, not from the firing: a longest stage of 5 seconds and a
      // destroyDelay of 1 remove the object about 6 seconds after it fired.
      engine().destroy(&object(), options_.destroyDelay);
      break;
    case Then::SwitchOffSelf:
      object().setActive(false);
      break;
    case Then::Stay:
      break;
  }
}

}  // namespace game
