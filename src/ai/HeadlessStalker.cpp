/*
 * Sends a creature after the player and strikes at close range. Each frame everyFrame measures one
 * distance and makes two choices from it: first whether to follow or stand, then, by the chasing
 * flag, whether to strike or hold still. The second choice can undo the first, so their order
 * matters. onCreate prepares the clips, and start finds the player and the navigation agent.
 */
#include "ai/HeadlessStalker.h"

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "player/warn_once.h"

namespace game {

void HeadlessStalker::reflect(platform::TypeBuilder<HeadlessStalker>& t) {
  t.field("target", &HeadlessStalker::target);
  t.field("moveSpeed", &HeadlessStalker::moveSpeed);
  t.field("rotationSpeed", &HeadlessStalker::rotationSpeed);
  t.field("attackRange", &HeadlessStalker::attackRange);
  t.field("chaseRange", &HeadlessStalker::chaseRange);
  t.field("giveUpRange", &HeadlessStalker::giveUpRange);
  t.field("attackRepeatTime", &HeadlessStalker::attackRepeatTime);
  t.field("anim", &HeadlessStalker::anim);
  t.field("maximumHitPoints", &HeadlessStalker::maximumHitPoints);
  t.field("hitPoints", &HeadlessStalker::hitPoints);
  t.field("attack", &HeadlessStalker::attack);
  t.field("checkRay", &HeadlessStalker::checkRay);
  t.field("idleAnim", &HeadlessStalker::idleAnim);
  t.field("walkAnim", &HeadlessStalker::walkAnim);
  t.field("attackAnim", &HeadlessStalker::attackAnim);
  t.field("dontComeCloserRangee", &HeadlessStalker::dontComeCloserRangee);
  t.field("dontComeCloserRange", &HeadlessStalker::dontComeCloserRange);
  t.field("DamageMessageName", &HeadlessStalker::DamageMessageName);
  t.state("chasing", &HeadlessStalker::chasing);
  t.state("attackTime", &HeadlessStalker::attackTime);
  t.state("strikes", &HeadlessStalker::strikes_);
}

// The animation sits on the object that anim refers to, not on this one. The result is null if
// either is absent, so callers check it.
platform::Animation* HeadlessStalker::model() const {
  platform::SceneObject* m = anim.get();
  return m ? m->getComponent<platform::Animation>() : nullptr;
}

void HeadlessStalker::onCreate() {
  myTransform = object().handle();
  platform::Animation* a = model();
  if (!a) return;
  a->setWrapMode(platform::WrapMode::Loop);
  // The strike is taken out of the looping set above and given its own layer, apart from the walk
  // and idle fades requested every frame.
  if (platform::AnimationState* s = a->state(attackAnim)) {
    s->setWrapMode(platform::WrapMode::Once);
    s->setLayer(kStrikeLayer);
  }
  a->stop();
}

void HeadlessStalker::start() {
  // A tagged player replaces the target set in the field; if none is found, the field's value is
  // kept.
  if (platform::SceneObject* player = engine().findWithTag("Player")) target = player->handle();
  if (!target) warnOnce(*this, warnedNoPlayer_, "The headless stalker finds no player to stalk: ");
  if (!model()) warnOnce(*this, warnedNoModel_, "The headless stalker has no model to animate: ");
  nav = getComponent<platform::NavAgent>();
  if (!nav) warnOnce(*this, warnedNoAgent_, "The headless stalker has no navigation agent to follow with: ");
  if (!attack) warnOnce(*this, warnedNoClip_, "The headless stalker has no strike sound: ");
}

void HeadlessStalker::agentOff() {
  if (platform::NavAgent* agent = nav.get()) agent->setEnabled(false);
}

void HeadlessStalker::stand() {
  if (platform::Animation* a = model()) {
    if (platform::AnimationState* s = a->state(idleAnim)) s->setSpeed(kIdleSpeed);
    a->crossFade(idleAnim);
  }
  agentOff();
}

void HeadlessStalker::strike(platform::SceneObject& player) {
  if (platform::Animation* a = model()) {
    if (platform::AnimationState* s = a->state(attackAnim)) s->setSpeed(kStrikeSpeed);
    a->crossFade(attackAnim);
  }
  // The amount sent is this creature's own maximumHitPoints.
  player.sendMessage(kDamage, maximumHitPoints, true);
  // A strike at time 10 with a repeat time of 2 allows the next one only after 12.
  attackTime = static_cast<float>(engine().time().time) + attackRepeatTime;
  ++strikes_;
  // Dividing by the source's volume cancels it out: at 0.5 the scale is twice kStrikeVolume, and
  // the product is kStrikeVolume again.
  if (auto* audio = getComponent<platform::AudioSource>(); audio && attack) {
    // A silent source stays silent rather than dividing by its zero volume.
    audio->playOneShot(attack, audio->volume() > 0 ? kStrikeVolume / audio->volume() : 0.0f);
  }
  agentOff();
}

void HeadlessStalker::everyFrame() {
  platform::SceneObject* player = target.get();
  if (!player) return;
  const float d = glm::distance(object().position(), player->position());
  if (d >= static_cast<float>(dontComeCloserRange)) {
    if (platform::Animation* a = model()) a->crossFade(walkAnim);
    if (platform::NavAgent* agent = nav.get()) {
      agent->setEnabled(true);
      agent->setDestination(player->position());
    }
  } else {
    // No method here raises this again, so after the first close approach the translate below adds
    // nothing and the agent alone moves the creature.
    moveSpeed = 0;
    stand();
  }
  if (chasing) {
    object().translate(platform::Vec3(0, 0, static_cast<float>(moveSpeed) * engine().time().deltaTime));
    if (d > static_cast<float>(giveUpRange)) chasing = false;  // seen from the next frame on
    if (d<attackRange&& static_cast<float>(engine().time().time)> attackTime) strike(*player);
  } else {
    // Outside a chase this overrides the following above: the agent is switched off again and the
    // idle clip is the last one requested.
    stand();
    // With a chaseRange of 10 and a giveUpRange of 20, a distance of 15 changes nothing: a chase
    // goes on, and a waiting creature keeps waiting.
    if (d < static_cast<float>(chaseRange)) chasing = true;
    agentOff();
  }
}

}  // namespace game
