/*
 * Drives a spider's animation states from its movement wish. onEnable starts the unfolding clip
 * and prepares the four walk clips on a higher layer at weight zero; everyFrame then sets their
 * speed and weights, runs the skid sound and passes the forward clip to the footstep beat.
 * onDisable plays the unfolding clip backwards. Without a motor the component's own object serves
 * as the body, but everyFrame does nothing.
 */
#include "robots/SpiderAnimation.h"

#include <cmath>

#include "robots/WalkerAnimation.h"

namespace game {

using platform::Vec3;
using platform::Vec4;

void SpiderAnimation::reflect(platform::TypeBuilder<SpiderAnimation>& t) {
  t.field("motor", &SpiderAnimation::motor);
  t.field("activateAnim", &SpiderAnimation::activateAnim);
  t.field("forwardAnim", &SpiderAnimation::forwardAnim);
  t.field("backAnim", &SpiderAnimation::backAnim);
  t.field("leftAnim", &SpiderAnimation::leftAnim);
  t.field("rightAnim", &SpiderAnimation::rightAnim);
  t.field("audioSource", &SpiderAnimation::audioSource);
  t.field("footstepSignals", &SpiderAnimation::footstepSignals);
  t.field("skiddingSounds", &SpiderAnimation::skiddingSounds);
  t.field("footstepSounds", &SpiderAnimation::footstepSounds);
  t.state("tr", &SpiderAnimation::tr);
  t.state("lastFootstepTime", &SpiderAnimation::lastFootstepTime);
  t.state("lastAnimTime", &SpiderAnimation::lastAnimTime);
}

// Each branch fades between two neighbouring clips, so the weights sum to 1. At 30 degrees w is
// 1/3, giving forward 2/3 and right 1/3; at -135 back and left get 0.5 each.
Vec4 quadrantWeights(float angle) {
  // (forward, right, back, left)
  if (angle < -90) {
    float w = (angle + 180) / 90;
    return Vec4(0, 0, 1 - w, w);
  }
  if (angle < 0) {
    float w = (angle + 90) / 90;
    return Vec4(w, 0, 0, 1 - w);
  }
  if (angle < 90) {
    float w = angle / 90;
    return Vec4(1 - w, w, 0, 0);
  }
  float w = (angle - 90) / 90;
  return Vec4(0, 1 - w, w, 0);
}

void SpiderAnimation::onEnable() {
  tr = platform::ObjectRef(motor ? &motor->object() : &object());
  if (auto* s = walkerClipState(*this, activateAnim)) {
    s->setEnabled(true);
    s->setWeight(1);
    s->setTime(0);
    s->setSpeed(1);
  }
  for (auto* clip : {&forwardAnim, &backAnim, &leftAnim, &rightAnim})
    if (auto* s = walkerClipState(*this, *clip)) {
      s->setLayer(1);
      s->setEnabled(true);
      s->setWeight(0);
    }
}

void SpiderAnimation::onDisable() {
  auto* s = walkerClipState(*this, activateAnim);
  if (!s) return;
  s->setEnabled(true);
  s->setWeight(1);
  // Playback at speed -1 has to start from the end of the clip.
  s->setNormalizedTime(1);
  s->setSpeed(-1);
  if (auto* anim = getComponent<platform::Animation>())
    anim->crossFade(activateAnim->name(), 0.3f, platform::PlayMode::StopAll);
}

void SpiderAnimation::everyFrame() {
  MovementMotor* m = motor.get();
  platform::SceneObject* body = tr.get();
  if (!m || !body) return;
  Vec3 v = m->movementDirection;
  v.y = 0;
  const float speed = glm::length(v);
  // The order must match the components of quadrantWeights, which differs from the order of the
  // fields.
  platform::AnimationState* clips[4] = {walkerClipState(*this, forwardAnim), walkerClipState(*this, rightAnim),
                                        walkerClipState(*this, backAnim), walkerClipState(*this, leftAnim)};
  for (auto* s : clips)
    if (s) s->setSpeed(speed);
  // A near-zero wish has no usable direction, so the last weights stay.
  if (speed > 0.01f) {
    Vec3 f = body->forward();
    float heading = glm::degrees(std::atan2(f.x, f.z));
    float wanted = glm::degrees(std::atan2(v.x, v.z));
    Vec4 w = quadrantWeights(platform::deltaAngle(heading, wanted));
    for (int i = 0; i < 4; ++i)
      if (clips[i]) clips[i]->setWeight(w[i]);
  }
  if (platform::AudioSource* audio = audioSource.get(); audio && skiddingSounds) {
    if (speed > 0.2f && !audio->isPlaying()) audio->play();
    else if (speed < 0.2f && audio->isPlaying()) audio->pause();
  }
  // The forward clip times the steps whichever way the spider walks.
  if (speed > 0.2f && footstepSounds && clips[0]) footstepBeat(*this, *clips[0], 4, footstepSignals, lastAnimTime, lastFootstepTime);
}

}  // namespace game

COGMARCH_REGISTER(game::SpiderAnimation)
