/*
 * Blends walk and turn clips from the measured velocity and spin of a rigid body. onEnable puts
 * idle at full weight on layer 0 and the moving clips on layer 1 above it, so idle shows through
 * as their weights fall. Each physics step then sets the weights, copies the walk's time to the
 * turn clips and passes the walk to the footstep beat.
 */
#include "robots/MechAnimation.h"

#include <cmath>

#include "robots/WalkerAnimation.h"

namespace game {

void MechAnimation::reflect(platform::TypeBuilder<MechAnimation>& t) {
  t.field("rigid", &MechAnimation::rigid);
  t.field("idle", &MechAnimation::idle);
  t.field("walk", &MechAnimation::walk);
  t.field("turnLeft", &MechAnimation::turnLeft);
  t.field("turnRight", &MechAnimation::turnRight);
  t.field("footstepSignals", &MechAnimation::footstepSignals);
  t.state("tr", &MechAnimation::tr);
  t.state("lastFootstepTime", &MechAnimation::lastFootstepTime);
  t.state("lastAnimTime", &MechAnimation::lastAnimTime);
}

void MechAnimation::onEnable() {
  if (platform::RigidBody* rb = rigid.get()) tr = platform::ObjectRef(&rb->object());
  if (auto* s = walkerClipState(*this, idle)) {
    s->setLayer(0);
    s->setWeight(1);
    s->setEnabled(true);
  }
  for (auto* clip : {&walk, &turnLeft, &turnRight})
    if (auto* s = walkerClipState(*this, *clip)) {
      s->setLayer(1);
      s->setEnabled(true);
      s->setWeight(clip == &walk ? 1.0f : 0.0f);
    }
}

void MechAnimation::everyPhysicsStep() {
  platform::RigidBody* rb = rigid.get();
  platform::AnimationState* walking = walkerClipState(*this, walk);
  if (!rb || !walking) return;
  platform::AnimationState* left = walkerClipState(*this, turnLeft);
  platform::AnimationState* right = walkerClipState(*this, turnRight);
  float spin = glm::degrees(rb->angularVelocity().y);
  // A spin of 100 degrees per second or a speed of 2.5 m/s counts as full movement; 1.25 m/s gives
  // the walk a weight of 0.5.
  float t = std::abs(spin) / 100.0f;
  float s = platform::sign(spin);
  float w = glm::length(rb->velocity()) / 2.5f;
  float turnPace = left && left->length() > 0 ? walking->length() / left->length() * 1.33f : 1.0f;
  walking->setSpeed(platform::lerp(1.0f, turnPace, t));
  walking->setWeight(platform::clamp01(w));
  if (left) {
    left->setTime(walking->time());
    // The sign picks the clip: at -50 degrees per second t is 0.5 and s is -1, so left gets 0.5
    // while right is clamped to 0.
    left->setWeight(platform::clamp01(-t * s));
  }
  if (right) {
    right->setTime(walking->time());
    right->setWeight(platform::clamp01(t * s));
  }
  // Keeps a nearly still mech from making footsteps, since the walk clip stays enabled even at
  // zero weight.
  if (t + w > 0.1f) footstepBeat(*this, *walking, 2, footstepSignals, lastAnimTime, lastFootstepTime);
}

}  // namespace game

COGMARCH_REGISTER(game::MechAnimation)
