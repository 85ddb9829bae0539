/*
 * Small helpers for the scene handlers: the switches resolve a reference at the moment of the
 * call, and the key functions reach the preferences through the given component's engine.
 */
#include "flow/switching.h"

#include "platform/prefs/prefs.h"

namespace game {

void switchOn(const platform::ObjectRef& obj) {
  if (platform::SceneObject* o = obj.get()) o->setActive(true);
}

void switchOff(const platform::ObjectRef& obj) {
  if (platform::SceneObject* o = obj.get()) o->setActive(false);
}

void setEnabledIfAny(platform::Component* c, bool on) {
  if (c) c->setEnabled(on);
}

int readKey(platform::Component& c, std::string_view key) { return c.engine().prefs().getInt(key, 0); }

void writeKey(platform::Component& c, std::string_view key, int value) { c.engine().prefs().setInt(key, value); }

}  // namespace game
