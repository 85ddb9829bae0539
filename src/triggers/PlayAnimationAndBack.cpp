#include "triggers/PlayAnimationAndBack.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"

namespace game {

void PlayAnimationAndBack::reflect(platform::TypeBuilder<PlayAnimationAndBack>& t) {
  t.field("clip", &PlayAnimationAndBack::clip);
  t.field("speed", &PlayAnimationAndBack::speed);
  t.message("OnSignal", &PlayAnimationAndBack::OnSignal);
  t.message("OnPlay", &PlayAnimationAndBack::OnPlay);
  t.message("OnPlayReverse", &PlayAnimationAndBack::OnPlayReverse);
}

platform::AnimationState* PlayAnimationAndBack::state() const {
  auto* anim = getComponent<platform::Animation>();
  return anim ? anim->state(clip) : nullptr;
}

void PlayAnimationAndBack::OnSignal() {
  FixTime();
  PlayWithSpeed();
}

// The direction is fixed before FixTime looks at it: a reverse play from rest must start
// at the end, and a forward play must not be sent to the end by the sign the last play
// left behind.
void PlayAnimationAndBack::OnPlay() {
  speed = std::abs(speed);
  FixTime();
  PlayWithSpeed();
}

void PlayAnimationAndBack::OnPlayReverse() {
  speed = -std::abs(speed);
  FixTime();
  PlayWithSpeed();
}

void PlayAnimationAndBack::FixTime() {
  platform::AnimationState* s = state();
  if (!s) return;
  // A reverse play from rest starts at the end; otherwise it turns round where it stands.
  if (speed < 0 && s->time() == 0) s->setNormalizedTime(1);
  else s->setNormalizedTime(std::clamp(s->normalizedTime(), 0.0f, 1.0f));
}

void PlayAnimationAndBack::PlayWithSpeed() {
  platform::AnimationState* s = state();
  if (s) {
    s->setSpeed(speed);
    s->setWeight(1);
    s->setEnabled(true);
  }
  speed = -speed;
}

}  // namespace game

COGMARCH_REGISTER(game::PlayAnimationAndBack)
