#pragma once
// What the doors, notes, artefacts and quest steps do to the objects a scene hands them.
// Every reference may be unset, or its object already gone (a pickup taken twice): it is
// skipped and the caller carries on with the rest of its steps.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AnimationClip;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game::puzzles {

inline void switchOn(const platform::ObjectRef& ref) {
  if (platform::SceneObject* o = ref.get()) o->setActive(true);
}
inline void switchOff(const platform::ObjectRef& ref) {
  if (platform::SceneObject* o = ref.get()) o->setActive(false);
}
// Gone within the call: later steps of the same operation no longer find it.
inline void destroyNow(const platform::ObjectRef& ref) {
  if (platform::SceneObject* o = ref.get()) o->engine().destroyNow(o);
}
// Gone at the end of the frame; usable until then.
inline void destroyAtEndOfFrame(const platform::ObjectRef& ref) {
  if (platform::SceneObject* o = ref.get()) o->engine().destroy(o);
}

// Gives `source` the clip and plays it from the start.
void playSound(const platform::Ref<platform::AudioSource>& source, const std::shared_ptr<platform::AudioClip>& clip);
// Makes `clip` the default clip of the animation component on `animated`.
void setAnimationClip(const platform::ObjectRef& animated, const std::shared_ptr<platform::AnimationClip>& clip);
// Plays the default clip of the animation component on `animated`, whichever was set last.
void playAnimation(const platform::ObjectRef& animated);

}  // namespace game::puzzles
