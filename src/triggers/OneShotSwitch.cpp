#include "triggers/OneShotSwitch.h"

#include "platform/physics/physics.h"
#include "triggers/switch_objects.h"

namespace game {

void OneShotSwitch::reflect(platform::TypeBuilder<OneShotSwitch>& t) {
  t.state("triggerEnter", &OneShotSwitch::triggerEnter);
}

void OneShotSwitch::apply(const std::vector<Switch>& switches) {
  for (const Switch& s : switches) triggers::switchObject(*s.target, s.on);
}

void OneShotSwitch::onCreate() { apply(atCreation_); }

void OneShotSwitch::onVolumeEnter(platform::Collider& other) {
  // Any other body leaves the trigger armed for the next one.
  if (triggerEnter || !other.object().compareTag(tag_)) return;
  // Set before anything moves: a second body in the same physics step finds it fired.
  triggerEnter = true;
  fire();
}

void OneShotSwitch::fire() {
  apply(whenFired_);
  finish();
}

void OneShotSwitch::finish() {
  if (then_ == Then::DestroySelf) engine().destroy(&object());
  else object().setActive(false);
}

}  // namespace game
