/*
 * Gives walkers their clip states and turns a clip's progress into footstep signals.
 */
#include "robots/WalkerAnimation.h"

#include <cmath>

namespace game {

platform::AnimationState* walkerClipState(platform::Component& owner, const std::shared_ptr<platform::AnimationClip>& clip) {
  auto* anim = owner.getComponent<platform::Animation>();
  if (!anim || !clip) return nullptr;
  if (!anim->state(clip->name())) anim->addClip(clip);
  return anim->state(clip->name());
}

void footstepBeat(platform::Component& owner, const platform::AnimationState& state, float beats, SignalSender& signals,
                  float& lastAnimTime, float& lastFootstepTime) {
  float r = state.normalizedTime() * beats + 0.1f;
  r -= std::floor(r);
  const float now = static_cast<float>(owner.engine().time().time);
  // A fraction smaller than the last one means a beat has wrapped. With 4 beats and the 0.1 lead,
  // that happens at 0.225, 0.475, 0.725 and 0.975 of the cycle.
  if (r < lastAnimTime && now > lastFootstepTime + 0.1f) {
    signals.SendSignals(owner);
    lastFootstepTime = now;
  }
  lastAnimTime = r;
}

}  // namespace game
