/*
 * Plays the clip named in its field when the OnSignal message arrives.
 */
#include "triggers/PlayAnimation.h"

#include "platform/animation/animation.h"

namespace game {

void PlayAnimation::reflect(platform::TypeBuilder<PlayAnimation>& t) {
  t.field("clip", &PlayAnimation::clip);
  t.message("OnSignal", &PlayAnimation::OnSignal);
}

void PlayAnimation::OnSignal() {
  // Looked up at each signal; without an animation component the signal does nothing.
  if (auto* anim = getComponent<platform::Animation>()) anim->play(clip);
}

}  // namespace game

COGMARCH_REGISTER(game::PlayAnimation)
