#pragma once
// Switching the scene objects a trigger names. The scenes may leave any of them unset (or
// the object may be gone by then): such a reference is skipped and the rest still runs.

#include "platform/core/engine.h"

namespace game::triggers {

inline void switchObject(const platform::ObjectRef& ref, bool on) {
  if (platform::SceneObject* o = ref.get()) o->setActive(on);
}
inline void switchOn(const platform::ObjectRef& ref) { switchObject(ref, true); }
inline void switchOff(const platform::ObjectRef& ref) { switchObject(ref, false); }

}  // namespace game::triggers
