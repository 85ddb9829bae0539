#pragma once
// What the spider's and the mech's leg animations share: the state of a clip on the own
// animation component (added when missing) and the footstep beat read from a walk cycle.

#include <memory>

#include "platform/animation/animation.h"
#include "robots/signals/SignalSender.h"

namespace game {

platform::AnimationState* walkerClipState(platform::Component& owner, const std::shared_ptr<platform::AnimationClip>& clip);

// The footstep beat of a walk cycle: `beats` steps per cycle of `state`. Fires `signals` when
// the beat wraps, at most every 0.1 s. `lastAnimTime` and `lastFootstepTime` are the caller's.
void footstepBeat(platform::Component& owner, const platform::AnimationState& state, float beats, SignalSender& signals,
                  float& lastAnimTime, float& lastFootstepTime);

}  // namespace game
