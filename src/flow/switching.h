#pragma once
// Switching scene objects and components on and off from references a scene may leave
// unset: an unset or destroyed reference is skipped, so one missing object never stops
// the rest of a handler.

#include <string_view>

#include "platform/core/engine.h"

namespace game {

void switchOn(const platform::ObjectRef& obj);
void switchOff(const platform::ObjectRef& obj);

// The enabled flag of `c`, when there is one.
void setEnabledIfAny(platform::Component* c, bool on);

// Reads `key` from the preferences store (0 when absent): a key is read where it is used.
int readKey(platform::Component& c, std::string_view key);
void writeKey(platform::Component& c, std::string_view key, int value);

}  // namespace game
