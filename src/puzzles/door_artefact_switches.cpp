/*
 * Carries out sound and animation steps on scene objects, looking the target up afresh on each
 * call and doing nothing when the object or its component is absent.
 */
#include "puzzles/door_artefact_switches.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"

namespace game::puzzles {

void playSound(const platform::Ref<platform::AudioSource>& source, const std::shared_ptr<platform::AudioClip>& clip) {
  if (platform::AudioSource* s = source.get()) {
    s->setClip(clip);
    s->play();
  }
}

// Assigns the clip without starting it, so callers follow with playAnimation, in that order.
void setAnimationClip(const platform::ObjectRef& animated, const std::shared_ptr<platform::AnimationClip>& clip) {
  if (platform::SceneObject* o = animated.get())
    if (auto* anim = o->getComponent<platform::Animation>()) anim->clip = clip;
}

void playAnimation(const platform::ObjectRef& animated) {
  if (platform::SceneObject* o = animated.get())
    if (auto* anim = o->getComponent<platform::Animation>()) anim->play();
}

}  // namespace game::puzzles
