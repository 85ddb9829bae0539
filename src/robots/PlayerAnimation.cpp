/*
 * Picks and blends the player's clips from measured movement and then twists the skeleton. The
 * physics step derives velocity, speed and angle from the change in position; the frame step uses
 * them to weigh idle, choose a walk clip and time footsteps. After the frame, the hips are turned
 * to suit the movement and the spine is turned back. The leg directions kept there also tell the
 * next frame step whether to play the turn clip.
 */
#include "robots/PlayerAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using platform::AnimationState;
using platform::SceneObject;
using platform::Vec3;

void MoveAnimation::reflect(platform::RecordBuilder<MoveAnimation>& r) {
  r.field("clip", &MoveAnimation::clip);
  r.field("velocity", &MoveAnimation::velocity);
  r.state("weight", &MoveAnimation::weight);
  r.state("currentBest", &MoveAnimation::currentBest);
  r.state("speed", &MoveAnimation::speed);
  r.state("angle", &MoveAnimation::angle);
}

void MoveAnimation::Init() {
  // Height is dropped before measuring, as it is for the body's local velocity, so the two can be
  // compared.
  velocity.y = 0;
  speed = glm::length(velocity);
  angle = horizontalAngle(velocity);
}

float horizontalAngle(Vec3 d) { return std::atan2(d.x, d.z) * platform::kRad2Deg; }

namespace {
// Turns `current` towards `target` by at most `maxRadians`, its length changing by at most
// `maxLength`.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLength) {
  float lc = glm::length(current), lt = glm::length(target);
  // A vector of almost no length has no direction to turn from or to, so it is moved in a straight
  // line instead.
  if (lc < 1e-6f || lt < 1e-6f) return platform::moveTowards(current, target, maxLength);
  Vec3 from = current / lc, to = target / lt;
  // Rounding can push the dot product just past 1, where acos would give NaN.
  float between = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
  Vec3 direction = to;
  if (between > maxRadians) {
    Vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) axis = platform::kUp;  // opposite: turn about the vertical
    direction = platform::angleAxis(maxRadians * platform::kRad2Deg, glm::normalize(axis)) * from;
  }
  return direction * platform::moveTowards(lc, lt, maxLength);
}
}  // namespace

void PlayerAnimation::reflect(platform::TypeBuilder<PlayerAnimation>& t) {
  t.field("rigid", &PlayerAnimation::rigid);
  t.field("rootBone", &PlayerAnimation::rootBone);
  t.field("upperBodyBone", &PlayerAnimation::upperBodyBone);
  t.field("maxIdleSpeed", &PlayerAnimation::maxIdleSpeed);
  t.field("minWalkSpeed", &PlayerAnimation::minWalkSpeed);
  t.field("idle", &PlayerAnimation::idle);
  t.field("turn", &PlayerAnimation::turn);
  t.field("shootAdditive", &PlayerAnimation::shootAdditive);
  t.field("moveAnimations", &PlayerAnimation::moveAnimations);
  t.field("footstepSignals", &PlayerAnimation::footstepSignals);
  t.field("animationComponent", &PlayerAnimation::animationComponent);
  t.state("tr", &PlayerAnimation::tr);
  t.state("lastPosition", &PlayerAnimation::lastPosition);
  t.state("velocity", &PlayerAnimation::velocity);
  t.state("localVelocity", &PlayerAnimation::localVelocity);
  t.state("speed", &PlayerAnimation::speed);
  t.state("angle", &PlayerAnimation::angle);
  t.state("lowerBodyDeltaAngle", &PlayerAnimation::lowerBodyDeltaAngle);
  t.state("idleWeight", &PlayerAnimation::idleWeight);
  t.state("lowerBodyForwardTarget", &PlayerAnimation::lowerBodyForwardTarget);
  t.state("lowerBodyForward", &PlayerAnimation::lowerBodyForward);
  t.state("bestAnimation", &PlayerAnimation::bestAnimation);
  t.state("lastFootstepTime", &PlayerAnimation::lastFootstepTime);
  t.state("lastAnimTime", &PlayerAnimation::lastAnimTime);
  t.message("OnStartFire", &PlayerAnimation::OnStartFire);
  t.message("OnStopFire", &PlayerAnimation::OnStopFire);
}

AnimationState* PlayerAnimation::stateOf(const std::shared_ptr<platform::AnimationClip>& clip) {
  platform::Animation* anim = animationComponent.get();
  // Callers test for null, so a model without some clip or without an animation component simply
  // skips that part.
  if (!anim || !clip) return nullptr;
  // A clip the animation component was not given gets its state here.
  if (!anim->state(clip->name())) anim->addClip(clip);
  return anim->state(clip->name());
}

void PlayerAnimation::onCreate() {
  if (platform::RigidBody* body = rigid.get()) {
    tr = &body->object();
    // Without this the first physics step would measure a leap from the world origin.
    lastPosition = body->object().position();
  }
  for (MoveAnimation& move : moveAnimations) {
    move.Init();
    if (AnimationState* s = stateOf(move.clip)) {
      s->setLayer(1);
      s->setEnabled(true);
    }
  }
  if (platform::Animation* anim = animationComponent.get()) anim->syncLayer(1);
  if (AnimationState* s = stateOf(idle)) {
    s->setLayer(2);
    s->setEnabled(true);
  }
  if (AnimationState* s = stateOf(turn)) s->setLayer(3);
  if (AnimationState* s = stateOf(shootAdditive)) {
    s->setLayer(4);
    // Weight and speed are set once; starting and stopping fire only switch the state on and off.
    s->setWeight(1);
    s->setSpeed(0.6f);
    s->setBlendMode(platform::AnimationBlendMode::Additive);
  }
}

void PlayerAnimation::everyPhysicsStep() {
  SceneObject* body = tr.get();
  if (!body) return;
  // Measured from real displacement, so a body pushing against a wall counts as standing.
  velocity = (body->position() - lastPosition) / engine().time().fixedDeltaTime;
  localVelocity = body->inverseTransformDirection(velocity);
  localVelocity.y = 0;
  speed = glm::length(localVelocity);
  angle = horizontalAngle(localVelocity);
  lastPosition = body->position();
}

const MoveAnimation* PlayerAnimation::chosenAnimation() const {
  return bestAnimation >= 0 ? &moveAnimations[static_cast<size_t>(bestAnimation)] : nullptr;
}

void PlayerAnimation::chooseWalkClip() {
  float bestScore = std::numeric_limits<float>::infinity();
  int best = -1;
  for (size_t i = 0; i < moveAnimations.size(); ++i) {
    const MoveAnimation& move = moveAnimations[i];
    // One degree weighs as much as 1 m/s. Moving at 2 m/s and 10 degrees, a forward clip made for
    // 2 m/s scores 10, a sideways one at 90 degrees scores 80.
    float score = std::fabs(platform::deltaAngle(angle, move.angle)) + std::fabs(speed - move.speed);
    // A current score of 10 counts as 9, so a rival has to score below 9 to take over.
    if (int(i) == bestAnimation) score *= 0.9f;  // the clip playing now keeps its place on a near tie
    if (score < bestScore) {
      bestScore = score;
      best = int(i);
    }
  }
  for (size_t i = 0; i < moveAnimations.size(); ++i) moveAnimations[i].currentBest = int(i) == best;
  bestAnimation = best;
  if (platform::Animation* anim = animationComponent.get())
    if (const MoveAnimation* chosen = chosenAnimation(); chosen && chosen->clip) anim->crossFade(chosen->clip->name());
}

void PlayerAnimation::stepFootsteps() {
  const MoveAnimation* chosen = chosenAnimation();
  AnimationState* s = chosen ? stateOf(chosen->clip) : nullptr;
  // A mostly idle body makes no footsteps, even if a walk clip is still running.
  if (!s || idleWeight >= 0.9f) return;
  // Wraps at normalised times 0.45 and 0.95 of the cycle: one step per foot.
  float t = platform::repeat(2.0f * s->normalizedTime() + 0.1f, 1.0f);
  float now = static_cast<float>(engine().time().time);
  // A fall in t, say from 0.98 to 0.03, marks the wrap. The 0.1 second gap keeps a change of clip,
  // which can also make t drop, from sounding a second step at once.
  if (t < lastAnimTime && now > lastFootstepTime + 0.1f) {
    footstepSignals.SendSignals(*this);
    lastFootstepTime = now;
  }
  lastAnimTime = t;
}

void PlayerAnimation::everyFrame() {
  const float dt = engine().time().deltaTime;
  // The limits are passed high to low, so slow means idle: with the defaults 2 m/s gives 0, 1.25
  // gives 0.5 and 0.5 gives 1. The weight eases towards that value instead of jumping.
  idleWeight = platform::lerp(idleWeight, platform::inverseLerp(minWalkSpeed, maxIdleSpeed, speed), dt * 10);
  if (AnimationState* s = stateOf(idle)) s->setWeight(idleWeight);

  if (speed > 0) chooseWalkClip();
  else bestAnimation = -1;

  // The two directions differ while the standing legs are still catching up with the body, which
  // is when the turn clip is wanted.
  if (glm::length(lowerBodyForward - lowerBodyForwardTarget) > 1e-5f && idleWeight >= 0.9f)
    if (platform::Animation* anim = animationComponent.get(); anim && turn) anim->crossFade(turn->name(), 0.05f);

  stepFootsteps();
}

void PlayerAnimation::afterFrame() {
  SceneObject* body = tr.get();
  if (!body) return;
  const float dt = engine().time().deltaTime;
  // Above the idle speed the twist follows the movement; otherwise the legs stay planted until the
  // body has turned too far.
  if (platform::inverseLerp(minWalkSpeed, maxIdleSpeed, speed) < 1) {
    Vec3 animated(0.0f);
    for (const MoveAnimation& move : moveAnimations) {
      AnimationState* s = stateOf(move.clip);
      // Clips that move against the body's motion are left out, since they would cancel the others
      // in the sum.
      if (!s || s->weight() == 0 || glm::dot(move.velocity, localVelocity) <= 0) continue;
      animated += move.velocity * s->weight();
    }
    // The blended clip velocity is body-local and is rotated into the world first. If the clips
    // walk straight ahead while the body moves 30 degrees to the right, the hips need 30 degrees.
    float target = platform::deltaAngle(horizontalAngle(body->rotation() * animated), horizontalAngle(velocity));
    lowerBodyDeltaAngle = platform::lerpAngle(lowerBodyDeltaAngle, target, dt * 10);
    // Kept up to date while walking, so that on stopping the legs start from their present twist.
    lowerBodyForwardTarget = body->forward();
    lowerBodyForward = platform::angleAxis(lowerBodyDeltaAngle, platform::kUp) * lowerBodyForwardTarget;
  } else {
    lowerBodyForward =
        rotateTowards(lowerBodyForward, lowerBodyForwardTarget, dt * kLegTurnSpeed * platform::kDeg2Rad, 1);
    // As the body turns over planted legs, this twist grows the other way. Past 80 degrees the
    // body's forward becomes the new target, and the legs swing to it at up to 520 degrees per
    // second.
    lowerBodyDeltaAngle = platform::deltaAngle(horizontalAngle(body->forward()), horizontalAngle(lowerBodyForward));
    if (std::fabs(lowerBodyDeltaAngle) > kLegTurnThreshold) lowerBodyForwardTarget = body->forward();
  }

  // The legs follow the walking direction, the upper body keeps aiming.
  platform::Quat twist = platform::angleAxis(lowerBodyDeltaAngle, platform::kUp);
  if (SceneObject* hips = rootBone.get()) hips->setRotation(twist * hips->rotation());
  // Undoes the yaw that a spine below the hips has just taken from them, so this must come after
  // the hips are turned.
  if (SceneObject* spine = upperBodyBone.get()) spine->setRotation(glm::inverse(twist) * spine->rotation());
}

void PlayerAnimation::OnStartFire() {
  if (engine().time().timeScale == 0) return;
  if (AnimationState* s = stateOf(shootAdditive)) s->setEnabled(true);
}

void PlayerAnimation::OnStopFire() {
  // Has no pause check, so releasing the trigger while paused still ends the shooting clip.
  if (AnimationState* s = stateOf(shootAdditive)) s->setEnabled(false);
}

}  // namespace game

COGMARCH_REGISTER(game::PlayerAnimation)
