/*
 * Turns the distance left on the agent's path into a blow, a shot or more chasing, and lets damage
 * interrupt all of it. Fighting goes through fight(), which calls GoMelee or GoRanged; these start
 * the named routines that time the attack. Two switches, one per attack, are shared by these
 * steps: a switch that is off means an attack is under way, and its routine turns it back on at
 * the end. Whoever stops such a routine early therefore has to restore the switch, or that attack
 * stays blocked. Damage enters through GotHit, which stops the routines before it lowers the
 * health, and GoDeath hands the body over to finishBody.
 */
#pragma once
// The hostile mind's actions: fighting a foe (the target, or for the monster a hunted
// ally), blows, shots and reloads, being hit, the retreat and the wounded stand, and death.
// Included only by the .cpp files of the hostile kinds, after ai_hostile_mind.h.

#include "ai/ai_hostile_mind.h"
#include "ai/ai_shots.h"

namespace game::ai {

// ---- fighting ----------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::huntAlly() {
  platform::SceneObject* ally = companionGo.get();
  if (!ally) return;
  isIdle = false;
  // From here on GoMelee measures reach by dist2 and dealBlow uses the ally's messages instead of
  // the target's configured one.
  mainTarget = false;
  wanderingSwitch = true;
  stopRoutines("IdleInWandering");
  // Set before fight(), which decides by the distance remaining to this destination. While the
  // creature is flinching or a blow is running, the old destination stays.
  if (!isHit && !blowRunning()) setDestination(ally->position());
  if (!onLink()) setSpeed(navi().chasingSpeed);
  fight(*ally);
}

// Stopping every routine also cuts off a running blow, shot, reload or pause, so all three
// switches are made ready by hand. The stopping distance goes back to the arrival distance used
// for the main target.
template <class Self, class Kind>
void HostileMind<Self, Kind>::forgetAlly() {
  goCompanion = false;
  companionGo = {};
  stopAllRoutines();
  meleeAttacksSwitch = true;
  rangedAttacksSwitch = true;
  wanderingSwitch = true;
  mainTarget = true;
  if (nav()) nav()->stoppingDistance = navi().arrivalDistance;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::refreshChase(platform::SceneObject& foe) {
  // Only a creature with hit clips refreshes here: the test reads its current hit clip.
  if (!isHit && !animations.gotHitAnim.empty() && !hitClipPlaying()) setDestination(foe.position());
}

// Makes the next shot possible at once when the foe comes back into range, since the stopped shot
// routine can no longer do so. While the creature is hit the agent is not resumed, though the
// chase is still presented.
template <class Self, class Kind>
void HostileMind<Self, Kind>::resumeChase() {
  rangedAttacksSwitch = true;
  destroyPlainFx();
  if (!isHit) resumeAgent();
  presentChase();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::fight(platform::SceneObject& foe) {
  // Without an agent the distance counts as 0, which is the closest band: a melee kind strikes and
  // a purely ranged one shoots.
  const float R = nav() ? nav()->remainingDistance() : 0.0f;
  const float A = navi().arrivalDistance;
  const float S = rangedAttack.shootDistance;
  auto shoot = [&] {
    levelBody(object(), nav());
    GoRanged();
  };
  auto strike = [&] {
    levelBody(object(), nav());
    GoMelee();
  };
  // With an arrival distance of 2 and a shoot distance of 10, the mixed mode strikes at 2, shoots
  // at 6 and chases at 12. The ranged mode shoots at 2 as well, and the melee mode chases at 6.
  // Leaving a band stops the routine of the attack that belonged to it.
  switch (attackMode) {
    case attackM::Melee_Ranged:
      refreshChase(foe);
      if (R > A && R <= S) {
        stopRoutines("MeleeDelay");
        meleeAttacksSwitch = true;
        if (!blowRunning()) shoot();
      } else if (R > S) {
        stopAllRoutines();
        meleeAttacksSwitch = true;
        resumeChase();
      } else {
        stopRoutines("RangedDelay");
        rangedAttacksSwitch = true;
        destroyPlainFx();
        strike();
      }
      break;
    case attackM::Ranged:
      refreshChase(foe);
      if (R <= S) shoot();
      else {
        stopRoutines("RangedDelay");
        resumeChase();
      }
      break;
    case attackM::Melee:
      if (R <= A) strike();
      else {
        stopRoutines("MeleeDelay");
        meleeAttacksSwitch = true;
        // A blow still running holds back the chase, so the creature does not set off in the
        // middle of it.
        if (!blowRunning()) {
          if (!isHit) resumeAgent();
          presentChase();
        }
      }
      break;
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::GoMelee() {
  platform::SceneObject* f = foe();
  if (!f || !meleeAttacksSwitch) return;
  // With an arrival distance of 2, the monster may start a blow within 4 m of the target and the
  // aggressive creature within 6 m; an ally must be within 3 m whatever the setting.
  const bool inReach = mainTarget ? dist <= kBlowReach * navi().arrivalDistance : dist2 <= kAllyBlowReach;
  if (!inReach) return;
  meleeAttacksSwitch = false;
  face(object(), f->position());
  startRoutine(MeleeDelay(), "MeleeDelay");
}

// The foe and the arrival are checked when the blow lands, not when it starts, so a foe that has
// gone or moved off in the meantime takes no damage. An ally is told the attacker's position
// before the hit itself.
template <class Self, class Kind>
void HostileMind<Self, Kind>::dealBlow(float damage) {
  platform::SceneObject* f = foe();
  if (!f || !arrived(nav(), navi().arrivalDistance)) return;
  if (mainTarget) {
    f->sendMessage(meleeAttack.damageMethodName, damage);
  } else {
    static const platform::MessageId kEnemyPosition("GetEnemyPosition");
    static const platform::MessageId kGotHit("GotHit");
    f->sendMessage(kEnemyPosition, object().position());
    f->sendMessage(kGotHit, damage);
  }
}

template <class Self, class Kind>
platform::Routine HostileMind<Self, Kind>::MeleeDelay() {
  platform::Random& random = engine().random();
  const std::vector<float>& damages = meleeAttack.meleeAttackDamage;
  // The detection sound is played once: isDetected is cleared with it, and a creature that is
  // flinching keeps it for a later blow.
  const bool detection = isDetected && sounds.detectionSfx && !isHit;
  if (animations.meleeAttackAnim.empty()) {
    if (!sounds.meleeAttackSfx.empty()) {
      if (sounds.chasingSfx) stopLooping(audio());
      // The aggressive creature's plain blow always sounds at full volume.
      oneShot(audio(), at(sounds.meleeAttackSfx, chosenMelee), Kind::kNpc ? 1.0f : soundsVolume.meleeAttackVolume);
    } else {
      stop(audio());
    }
    if (detection) {
      isDetected = false;
      oneShot(audio(), sounds.detectionSfx, soundsVolume.detectionVolume);
    }
    // Without clips the blow lands at once, with a damage drawn at random from the list.
    if (!damages.empty()) dealBlow(damages[static_cast<size_t>(random.range(0, static_cast<int>(damages.size())))]);
  } else {
    crossFadeDrawn(anim(), random, animations.meleeAttackAnim, chosenMelee, animationParameters.meleeBlendingTime);
    if (meleeAttack.meleeAttacksInterval > 0)
      queueDrawn(anim(), random, animations.idleAnim, animationParameters.idleBlendingTime);
    if (sounds.chasingSfx) stopLooping(audio());
    if (!sounds.meleeAttackSfx.empty())
      oneShot(audio(), at(sounds.meleeAttackSfx, chosenMelee), soundsVolume.meleeAttackVolume);
    else if (!sounds.detectionSfx)
      stopLooping(audio());
    if (detection) {
      isDetected = false;
      oneShot(audio(), sounds.detectionSfx, soundsVolume.detectionVolume);
    }
    // The blow lands partway through the clip: 0.5 of a 1.2 s clip means after 0.6 s. Damage is
    // paired with the drawn clip by index, so a clip without an entry in the damage list hurts
    // nobody.
    co_await platform::wait(meleeAttack.damageTimeNormalized * lengthOf(at(animations.meleeAttackAnim, chosenMelee)));
    if (static_cast<size_t>(chosenMelee) < damages.size()) dealBlow(damages[static_cast<size_t>(chosenMelee)]);
  }
  // Counted from the moment of the blow, not from the end of the clip.
  co_await platform::wait(meleeAttack.meleeAttacksInterval);
  meleeAttacksSwitch = true;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::GoRanged() {
  if (!rangedAttacksSwitch || rotateUpdate || isHit) return;
  destroyPlainFx();
  const Ranged& r = rangedAttack;
  // When a reload is due no shot is fired in this call; the reload routine is given the shot count
  // and the switch.
  if (takeShot(rangedAttacksSwitch, reloadCount, r.reloadTimes) == ShotStep::Reload) {
    startRoutine(reloadGun(body_, animations.reloadAnim, animationParameters.reloadBlendingTime, sounds.reloadSfx,
                           soundsVolume.reloadVolume, reloadCount, rangedAttacksSwitch),
                 "Reload");
    return;
  }
  if (platform::SceneObject* f = foe()) face(object(), f->position());
  platform::Animation* a = anim();
  if (!animations.wanderingAnim.empty()) stop(a, at(animations.wanderingAnim, chosenWander));
  stopAll(a, animations.idleAnim);
  if (isPlaying(a, animations.chasingAnim, chosenChase)) stop(a, at(animations.chasingAnim, chosenChase));
  ShotPlan plan{animations.rangedAttackAnim, animationParameters.rangedBlendingTime, r.projectileLaunchTime,
                r.rangedAttackInterval, sounds.rangedAttackSfx, soundsVolume.rangedAttackVolume,
                shotSettingsOf(r, sounds.projectileImpactSfx), r.projectileFxTemplate};
  plan.settings.playerTarget = generalParameters.target;
  // The foe is passed as a lookup rather than a pointer, so the routine can ask for it again after
  // a wait.
  startRoutine(fireShot(*this, body_, plan, [this] { return foe(); }, pro, fx, rangedAttacksSwitch), "RangedDelay");
}

// ---- hits --------------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::Damage(float amount) {
  GotHit(amount);
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::GotHit(float amount) {
  General& g = generalParameters;
  if (g.botHealth > 0) {
    stopAgent();
    destroyPlainFx();
    stopAllRoutines();
    if (!wanderingSwitch) rotateUpdate = true;
    if (platform::SceneObject* target = targetObject()) lastTargetPos = target->position();
    g.botHealth -= amount;
    crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) GoDeath();
  }
  // Tested again after the subtraction: a hit that leaves no health brings no flinch, hit effect
  // or warning.
  if (g.botHealth > 0) {
    stopLooping(audio());
    oneShot(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume);
    if (isExited || isIdle) {
      queueDrawn(anim(), engine().random(), animations.idleAnim, animationParameters.idleBlendingTime);
      rotateUpdate = true;
    }
    isHit = true;
    if (g.hitParticleFx) effects_.keep(hitfx, spawnHitEffect(object(), g.hitParticleFx, nav()));
    if (g.canAlert) {
      // The aggressive creature sounds the alert only when it has others on its lists; the monster
      // sounds it regardless.
      if (!Kind::kNpc || !enemies.empty() || !aggressives.empty()) oneShot(audio(), sounds.alertSfx, alertVolume());
      warnOthers(false);
    }
  }
}

// ---- retreat and death -------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::GoRetreat() {
  isIdle = false;
  const auto point = drawFlightPoint(object(), navi().retreatDistance, rPosition, kMaxRetreatDraws);
  if (!point) {
    // Nowhere to run: it makes its stand where it is.
    stopAgent();
    GoWounded();
    return;
  }
  setDestination(*point);
  resumeAgent();
  canMesure = true;
  presentRetreat();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::GoWounded() {
  if (animations.woundedIdle) {
    crossFade(anim(), animations.woundedIdle, animationParameters.woundedBlendingTime);
  } else {
    // A throwaway index, so the draw overwrites none of the remembered clip choices.
    int idle = 0;
    crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (sounds.woundedIdle) play(audio(), sounds.woundedIdle, soundsVolume.woundedVolume, true);
  else if (sounds.idleSfx) play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else stop(audio());
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::GoDeath() {
  General& g = generalParameters;
  platform::SceneObject& self = object();
  // Decided at compile time, so the aggressive creature's general group needs no message fields.
  // The messages go out before isDead is set, so receivers still find the creature not marked
  // dead.
  if constexpr (!Kind::kNpc) {
    if (platform::SceneObject* target = targetObject(); target && !g.MessageTargetOnDeath.empty())
      target->broadcastMessage(g.MessageTargetOnDeath);
    if (!g.MessageAiOnDeath.empty()) self.broadcastMessage(g.MessageAiOnDeath);
  }
  // Brings a negative health up to 0. Later hits then do nothing, because GotHit acts only on
  // health above 0.
  g.botHealth = 0;
  // A negative layer number falls back to layer 0.
  if constexpr (!Kind::kNpc) self.setLayer(std::max(0, engine().layers().fromName("Default")));
  // Has to come before finishBody, which may remove the audio source.
  deathSound(self, audio(), sounds.dieSfx, soundsVolume.dieVolume);
  isDead = true;
  stopAgent();
  rotateUpdate = false;
  destroyPlainFx();

  const float ragdollBlend = Kind::kNpc ? kNpcRagdollBlend : animationParameters.deathBlendingTime;
  // The returned hit effect is handed to the watch, so it is tended like those from ordinary hits.
  effects_.keep(hitfx, finishBody(*this, body_,
                                  deathPlanOf(g, animations.deathAnim, &chosenDie,
                                              animationParameters.deathBlendingTime, ragdollBlend)));
}

}  // namespace game::ai
