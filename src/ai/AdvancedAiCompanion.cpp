/*
 * Runs a companion that walks after its target, stays put when ordered, reacts to hits and can
 * die. start() sets up the model, target, agent, audio and clips; everyFrame() then takes link
 * crossing, hit recovery, following, death and orders in a fixed sequence. GotHit() comes in as a
 * message and changes the state those steps read: botHealth, isHit and the body's agent. A true
 * followSwitch means staying, not following.
 */
#include "ai/AdvancedAiCompanion.h"

#include "ai/ai_clips.h"
#include "ai/ai_paths.h"
#include "ai/ai_senses.h"
#include "ai/ai_voice.h"

namespace game {

void AdvancedAiCompanion::reflect(platform::TypeBuilder<AdvancedAiCompanion>& t) {
  using C = AdvancedAiCompanion;
  t.field("generalParameters", &C::generalParameters);
  t.field("navigationMovement", &C::navigationMovement);
  t.field("animations", &C::animations);
  t.field("animationParameters", &C::animationParameters);
  t.field("sounds", &C::sounds);
  t.field("soundsVolume", &C::soundsVolume);
  reflectMode(t);
  t.state("followSwitch", &C::followSwitch);
  t.state("isHit", &C::isHit);
  t.state("isDead", &C::isDead);
  t.state("playedJump", &C::playedJump);
  t.state("hitfx", &C::hitfx);
  ai::reflectBody(t, &C::body_);
  t.state("olderHitEffects", &C::effects_, &ai::EffectWatch::older);
  t.message("GotHit", &C::GotHit);
}

bool AdvancedAiCompanion::hitClipPlaying() const { return ai::isPlaying(anim(), animations.gotHitAnim); }

ai::Mode AdvancedAiCompanion::currentMode() const {
  return ai::companionMode({.dead = isDead, .hit = isHit, .staying = followSwitch});
}

void AdvancedAiCompanion::start() {
  platform::SceneObject& self = object();
  ai::findModel(self, body_, true);
  ai::lookUpTarget(*this, generalParameters.target);
  const navigM& n = navigationMovement;
  body_.nav = ai::setUpAgent(self, n.followSpeed, n.rotationSpeed, n.arrivalDistance, n.AiAcceleration);
  body_.audio = ai::setUpAudio(self, soundsVolume._maxDistance);

  const animparam& p = animationParameters;
  platform::Animation* a = anim();
  using platform::WrapMode;
  ai::prepareClip(a, animations.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
  ai::prepareClip(a, animations.followAnim, WrapMode::Loop, p.followAnimSpeed);
  ai::prepareClip(a, animations.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
  ai::prepareClip(a, animations.deathAnim, WrapMode::Once, p.deathAnimSpeed);
  ai::prepareClip(a, animations.jumpAnim, WrapMode::Default, 1.0f);
  goIdle();
}

void AdvancedAiCompanion::everyFrame() {
  platform::SceneObject* target = targetObject();
  if (!target) return;
  gener& g = generalParameters;
  const navigM& n = navigationMovement;
  // 1. Crossing an off-mesh link; off one it walks at its following speed.
  if (!ai::crossLink(body_, n.jumpSpeed, animations.jumpAnim, animationParameters.jumpBlendTime, sounds.jumpSfx,
                     soundsVolume.jumpVolume, playedJump))
    body_.setSpeed(n.followSpeed);
  // 2. A dead body that disappears goes once its clip and sounds are over.
  ai::disappearWhenDone(*this, isDead, g.disappearOnDeath, anim(), animations.deathAnim, audio(), g.disappearDelay);
  // 3. The end of a hit reaction.
  if (g.botHealth > 0 && isHit && !hitClipPlaying()) {
    // The reaction lasts as long as its clip. A companion told to stay goes back to idling;
    // otherwise its agent is released and the following step below runs in this same frame.
    isHit = false;
    if (followSwitch) {
      body_.stopAgent();
      goIdle();
    } else {
      body_.resumeAgent();
    }
  }
  // 4. Following.
  if (g.botHealth > 0 && !followSwitch) {
    // Set anew each frame because the target may have moved.
    body_.setDestination(target->position());
    if (ai::arrived(body_.agent(), n.arrivalDistance)) {
      body_.stopAgent();
      goIdle();
    } else if (hitClipPlaying()) {
      // It keeps its destination but stands still until the hit clip is over.
      body_.stopAgent();
    } else {
      body_.resumeAgent();
      presentFollowing();
    }
  }
  // 5. A hit that left the health below 0 kills in the next frame.
  if (g.botHealth < 0) die();
  // 6. Orders, while the player is near.
  if (g.botHealth > 0 && glm::distance(object().position(), target->position()) <= n.commandRange) takeOrders();
  // 7. Hit effects that are done go.
  effects_.tend(engine(), {}, false, hitfx, static_cast<bool>(g.hitParticleFx));
}

void AdvancedAiCompanion::takeOrders() {
  switch (ai::orderThisFrame(engine(), generalParameters.followCommandKey, generalParameters.stopCommandKey)) {
    case ai::Order::Follow:
      // Clearing the flag is enough: the following step has already been passed in this frame, so
      // walking starts in the next.
      if (followSwitch) followSwitch = false;
      break;
    case ai::Order::Stay:
      followSwitch = true;
      // Its own position as destination leaves the agent nowhere to walk.
      body_.setDestination(object().position());
      goIdle();
      break;
    case ai::Order::None: break;
  }
}

void AdvancedAiCompanion::onDestroy() { effects_.release(engine(), {}, hitfx, kLeftoverEffectLife); }

void AdvancedAiCompanion::goIdle() {
  // A hit clip still playing is left to finish; only the sound changes at once.
  if (!hitClipPlaying()) ai::crossFade(anim(), animations.idleAnim, animationParameters.idleBlendingTime);
  if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stop(audio());
}

void AdvancedAiCompanion::presentFollowing() {
  // On a link the follow clip is held back, and while playedJump is set the follow loop is not
  // started, which leaves the crossing to its jump clip and sound.
  if (!body_.onLink()) ai::crossFade(anim(), animations.followAnim, animationParameters.followBlendingTime);
  if (!sounds.followSfx) ai::stop(audio());
  else if (!playedJump) ai::playUnlessPlaying(audio(), sounds.followSfx, soundsVolume.followVolume, true);
}

void AdvancedAiCompanion::GotHit(float amount) {
  gener& g = generalParameters;
  if (g.botHealth > 0) {
    isHit = true;
    body_.stopAgent();
    // With 10 health, a hit of 10 leaves 0 and dies here; a hit of 15 leaves -5, which
    // everyFrame() turns into death. Either way the block below is skipped, so no hit sound or hit
    // effect is added.
    g.botHealth -= amount;
    ai::crossFade(anim(), animations.gotHitAnim, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) die();
  }
  if (g.botHealth > 0) {
    ai::stopLooping(audio());
    ai::oneShot(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume);
    if (g.hitParticleFx) effects_.keep(hitfx, ai::spawnHitEffect(object(), g.hitParticleFx, body_.agent()));
  }
}

void AdvancedAiCompanion::die() {
  gener& g = generalParameters;
  // Zero fails both the > 0 and the < 0 tests, so a dead companion takes no more hits or orders
  // and everyFrame() does not call die() again.
  g.botHealth = 0;
  ai::deathSound(object(), audio(), sounds.dieSfx, soundsVolume.dieVolume);
  isDead = true;
  body_.stopAgent();

  // Its one death clip, as a list of one for the ragdoll and the body alike.
  const ClipList deathClips(animations.deathAnim ? 1 : 0, animations.deathAnim);
  ai::DeathPlan plan =
      ai::deathPlanOf(g, deathClips, nullptr, animationParameters.deathBlendingTime, kRagdollBlend);
  // Its rigid body stays with the body.
  plan.removeBodyAndSphere = false;
  // The result shares the hitfx slot with the hit effects, so tend() and release() are handed it
  // too.
  effects_.keep(hitfx, ai::finishBody(*this, body_, plan));
}

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiCompanion)
