#pragma once
// Bad content (a missing part, target or clip) is reported once per component, with the
// object's name after the text, however often it matters afterwards.

#include <string>

#include "platform/core/engine.h"

namespace game {

inline void warnOnce(platform::Component& c, bool& warned, const std::string& text) {
  if (warned) return;
  warned = true;
  c.engine().log().warning(text + c.object().name(), platform::ObjectRef(&c.object()));
}

}  // namespace game
