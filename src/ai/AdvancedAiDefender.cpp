/*
 * Runs an ally of the player that stands, follows or fights, chosen afresh by everyFrame(). There
 * spot() looks for a living monster and ends in engage() or standDown(), which set isAttacking;
 * that flag sends the same frame to fight() or to follow(). Blows and shots are named routines
 * spanning frames, with meleeAttacksSwitch or rangedAttacksSwitch false while one is under way, so
 * code that cuts a routine short must see that its switch goes up again. Hits arrive as messages
 * and leave isHit and rotateUpdate for later frames to work off.
 */
#include "ai/AdvancedAiDefender.h"

#include "ai/AdvancedAiEnemy.h"
#include "ai/ai_clips.h"
#include "ai/ai_paths.h"
#include "ai/ai_senses.h"
#include "ai/ai_shots.h"
#include "ai/ai_voice.h"

namespace game {

using platform::Vec3;

std::vector<std::pair<const char*, AdvancedAiDefender::attackM>> enumValues(AdvancedAiDefender::attackM*) {
  using E = AdvancedAiDefender::attackM;
  return {{"Melee", E::Melee}, {"Ranged", E::Ranged}};
}

void AdvancedAiDefender::reflect(platform::TypeBuilder<AdvancedAiDefender>& t) {
  using D = AdvancedAiDefender;
  t.field("generalParameters", &D::generalParameters);
  t.field("navigationMovement", &D::navigationMovement);
  t.field("animations", &D::animations);
  t.field("animationParameters", &D::animationParameters);
  t.field("sounds", &D::sounds);
  t.field("soundsVolume", &D::soundsVolume);
  t.field("layers", &D::layers);
  t.field("meleeAttack", &D::meleeAttack);
  t.field("rangedAttack", &D::rangedAttack);
  t.field("attackMode", &D::attackMode);
  reflectMode(t);

  t.state("enemy", &D::enemy);
  t.state("enemyPos", &D::enemyPos);
  for (auto [name, field] : std::initializer_list<std::pair<const char*, bool D::*>>{
           {"followSwitch", &D::followSwitch}, {"canCommand", &D::canCommand}, {"isAttacking", &D::isAttacking},
           {"isHit", &D::isHit}, {"isDead", &D::isDead}, {"isIdle", &D::isIdle}, {"isExited", &D::isExited},
           {"meleeAttacksSwitch", &D::meleeAttacksSwitch}, {"rangedAttacksSwitch", &D::rangedAttacksSwitch},
           {"rotateUpdate", &D::rotateUpdate}, {"playedJump", &D::playedJump}})
    t.state(name, field);
  for (auto [name, field] : std::initializer_list<std::pair<const char*, int D::*>>{
           {"reloadCount", &D::reloadCount}, {"chosenChase", &D::chosenChase}, {"chosenDeath", &D::chosenDeath},
           {"chosenFollow", &D::chosenFollow}, {"chosenHit", &D::chosenHit}, {"chosenIdle", &D::chosenIdle},
           {"chosenMelee", &D::chosenMelee}})
    t.state(name, field);
  t.state("dist", &D::dist);
  t.state("fx", &D::fx);
  t.state("hitfx", &D::hitfx);
  t.state("pro", &D::pro);
  ai::reflectBody(t, &D::body_);
  t.state("olderHitEffects", &D::effects_, &ai::EffectWatch::older);

  // AdvancedAiEnemy::dealBlow() sends these two by name, so a renamed string here would cut this
  // class off from the monsters' blows.
  t.message("GotHit", &D::GotHit);
  t.message("GetEnemyPosition", &D::GetEnemyPosition);
}

bool AdvancedAiDefender::hitClipPlaying() const { return ai::isPlaying(anim(), animations.gotHitAnim, chosenHit); }

// A switch that is down means a blow, a shot or a reload is under way, hence the negations for
// striking.
ai::Mode AdvancedAiDefender::currentMode() const {
  return ai::defenderMode({.dead = isDead, .hit = isHit, .turning = rotateUpdate, .fighting = isAttacking,
                           .striking = !meleeAttacksSwitch || !rangedAttacksSwitch, .following = followSwitch});
}

// ---- start-up ----------------------------------------------------------------------------

void AdvancedAiDefender::start() {
  platform::SceneObject& self = object();
  ai::findModel(self, body_, true);
  ai::lookUpTarget(*this, generalParameters.target);
  const naviig& n = navigationMovement;
  body_.nav = ai::setUpAgent(self, n.followSpeed, n.rotationSpeed, n.arrivalDistance, n.AiAcceleration);
  body_.audio = ai::setUpAudio(self, soundsVolume._maxDistance);
  // Always a sphere of its own: any sphere the object already has is its body, not its ears.
  auto* sphere = self.addComponent<platform::SphereCollider>();
  sphere->setRadius(n.commandRange);
  sphere->setTrigger(true);
  body_.sphere = sphere;

  const animpar& p = animationParameters;
  platform::Animation* a = anim();
  using platform::WrapMode;
  // Clips that go with a lasting state loop. The hit and death clips run once because everyFrame()
  // waits for their end: a looping hit clip could keep isHit set.
  ai::prepareClips(a, animations.chasingAnim, WrapMode::Loop, p.chasingAnimSpeed);
  ai::prepareClips(a, animations.deathAnim, WrapMode::Once, p.deathAnimSpeed);
  ai::prepareClips(a, animations.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
  ai::prepareClips(a, animations.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
  ai::prepareClip(a, animations.jumpAnim, WrapMode::Default, 1.0f);
  ai::prepareClips(a, animations.meleeAttackAnim, WrapMode::Once, p.meleeAnimSpeed);
  ai::prepareClip(a, animations.rangedAttackAnim, WrapMode::Once, p.rangedAnimSpeed);
  ai::prepareClip(a, animations.reloadAnim, WrapMode::Once, p.reloadAnimSpeed);
  ai::prepareClips(a, animations.followAnim, WrapMode::Loop, p.followAnimSpeed);

  const platform::ObjectRef me(&self);
  if (layers.enemyUniqueLayer == 0)
    engine().log().warning("You forgot to setup the Enemy layer for Defender AI: " + self.name(), me);
  if (layers.viewObstructionLayer == 0)
    engine().log().warning("You did not assign the view's obstruction layer for Defender AI: " + self.name(), me);

  isIdle = true;
  ai::crossFadeDrawn(a, engine().random(), animations.idleAnim, chosenIdle, p.idleBlendingTime);
  if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stopLooping(audio());
}

// ---- orders ------------------------------------------------------------------------------

bool AdvancedAiDefender::isTarget(const platform::Collider& c) const {
  // Compares objects rather than colliders, so it does not matter which of the target's own
  // colliders touched the sphere. Without a target the answer is false.
  return &c.object() == targetObject();
}

// The command sphere only tells whether the player is near; the keys are read every frame,
// as a key press lasts one frame and a frame may pass without a physics step.
void AdvancedAiDefender::onVolumeEnter(platform::Collider& other) {
  if (isTarget(other)) playerInReach_ = true;
}
void AdvancedAiDefender::onVolumeStay(platform::Collider& other) {
  // Repeats what entering does, so the flag comes back if one of several target colliders leaves
  // while another is still inside.
  if (isTarget(other)) playerInReach_ = true;
}
void AdvancedAiDefender::onVolumeLeave(platform::Collider& other) {
  if (isTarget(other)) playerInReach_ = false;
}

void AdvancedAiDefender::takeOrders() {
  // A key pressed during a fight is dropped, not kept for later: canCommand is false from engage()
  // until standDown().
  if (!playerInReach_ || !canCommand) return;
  switch (ai::orderThisFrame(engine(), generalParameters.followCommandKey, generalParameters.stopCommandKey)) {
    case ai::Order::Follow: followSwitch = true; break;
    case ai::Order::Stay: followSwitch = false; break;
    case ai::Order::None: break;
  }
}

// ---- every frame -------------------------------------------------------------------------

void AdvancedAiDefender::everyFrame() {
  // follow() uses the target without a null check and relies on this return.
  if (!targetObject()) return;
  geni& g = generalParameters;
  takeOrders();
  // 1. Crossing an off-mesh link.
  ai::crossLink(body_, navigationMovement.jumpSpeed, animations.jumpAnim, animationParameters.jumpBlendingTime,
                sounds.jumpSfx, soundsVolume.jumpVolume, playedJump);
  // 2.-3. A living monster in view is fought; none, and it stands down.
  if (g.botHealth > 0 && layers.enemyUniqueLayer != 0) spot();
  // spot() has just settled isAttacking for this frame. With the two calls swapped, a monster that
  // has gone out of view would be fought for one frame more.
  if (g.botHealth > 0 && isAttacking) fight();
  // 4. A dead body that disappears goes once its clip and sounds are over.
  ai::disappearWhenDone(*this, isDead, g.disappearOnDeath, anim(), ai::at(animations.deathAnim, chosenDeath), audio(),
                        g.disappearDelay);
  // 5. The end of a hit reaction.
  if (isHit && !hitClipPlaying() && !rotateUpdate) {
    // GotHit() may have stopped the routine that would have raised these switches. They go up
    // here, once the clip is over and the turn is done, so that attacks can start again.
    isHit = false;
    rangedAttacksSwitch = true;
    meleeAttacksSwitch = true;
  }
  // 6. Turning after a hit.
  if (g.botHealth > 0 && rotateUpdate) turn(static_cast<float>(engine().time().deltaTime));
  // 7. A hit that left the health below 0 kills in the next frame.
  if (g.botHealth < 0) die();
  // 8.-10. Effects that are done go; following or staying.
  effects_.tend(engine(), fx, static_cast<bool>(rangedAttack.projectileFxTemplate), hitfx,
                static_cast<bool>(g.hitParticleFx));
  // fight() steers the agent as well, so the test on isAttacking keeps the two from pulling it
  // different ways.
  if (g.botHealth > 0 && !isAttacking) follow();
}

void AdvancedAiDefender::onDestroy() { effects_.release(engine(), fx, hitfx, kLeftoverEffectLife); }

// Settles on each frame whether there is a fight. A monster that passes the tests goes to engage()
// and the return skips standDown(); otherwise the method ends in standDown(), which closes a fight
// still open.
void AdvancedAiDefender::spot() {
  const naviig& n = navigationMovement;
  const Vec3 here = object().position();
  for (platform::Collider* c : ai::viewSphere(object(), n.viewSphereCenter, n.viewSphereRadius, layers.enemyUniqueLayer)) {
    // With a view radius of 10 the limit below is 2 x 10 = 20: a monster standing at 25 is passed
    // over, one at 15 is looked at.
    platform::SceneObject& other = c->object();
    // Monsters' own awareness spheres reach far into the view sphere: only what stands near counts.
    if (glm::distance(other.position(), here) > kSpotReach * n.viewSphereRadius) continue;
    auto* monster = other.getComponent<AdvancedAiEnemy>();
    if (monster && monster->generalParameters.botHealth > 0 &&
        ai::clearLine(engine(), here, other.position(), layers.viewObstructionLayer)) {
      engage(other);
      return;
    }
    break;
  }
  standDown();
}

// Runs again on each frame that spot() finds a monster, so it leaves the attack switches and
// routines alone and a blow under way goes on. The turn toward an earlier striker is dropped,
// because the attacks face the monster themselves.
void AdvancedAiDefender::engage(platform::SceneObject& monster) {
  canCommand = false;
  if (auto* sphere = body_.sphere.get()) sphere->setEnabled(false);
  isAttacking = true;
  enemy = &monster;
  // Zero stands for no known position, which is how turn() reads it.
  enemyPos = Vec3(0.0f);
  rotateUpdate = false;
}

void AdvancedAiDefender::standDown() {
  isAttacking = false;
  // Ends a blow, shot or reload wherever it is waiting. The end of the routine, where the switch
  // would go up, is then not reached, so both switches are raised by hand.
  stopAllRoutines();
  meleeAttacksSwitch = true;
  rangedAttacksSwitch = true;
  if (platform::NavAgent* nav = body_.agent()) nav->stoppingDistance = navigationMovement.arrivalDistance;
  // An off-mesh link is crossed at jumpSpeed, which a new speed would override.
  if (!body_.onLink()) body_.setSpeed(navigationMovement.followSpeed);
  if (auto* sphere = body_.sphere.get()) sphere->setEnabled(true);
  canCommand = true;
  destroyPlainFx();
}

void AdvancedAiDefender::fight() {
  platform::SceneObject* monster = enemy.get();
  if (!monster) return;
  if (attackMode == attackM::Ranged) {
    body_.stopAgent();
    GoRanged();
    return;
  }
  const naviig& n = navigationMovement;
  platform::NavAgent* nav = body_.agent();
  if (nav) nav->stoppingDistance = n.arrivalDistance;
  if (!body_.onLink()) body_.setSpeed(n.chasingSpeed);
  // GotHit() halted the agent, and it gets neither a new destination nor a resume from here until
  // isHit clears.
  if (!isHit) body_.setDestination(monster->position());
  // GoMelee() tests this distance, so it is measured before that call.
  dist = glm::distance(object().position(), monster->position());
  if (ai::arrived(nav, n.arrivalDistance)) {
    ai::levelBody(object(), nav);
    GoMelee();
    return;
  }
  // Out of reach, a blow still waiting for its damage moment is cancelled and does no damage. The
  // cancelled routine cannot raise its switch, so the next line does.
  stopRoutines("MeleeDelay");
  meleeAttacksSwitch = true;
  // The swing can outlive its routine; the defender lets the clip run out before it moves on.
  if (!ai::isPlaying(anim(), animations.meleeAttackAnim, chosenMelee)) {
    if (!isHit) body_.resumeAgent();
    presentChase();
  }
}

// Turns to a known striker over several frames, until the angle left is below kFacingAngle (20
// degrees): at 35 it goes on, at 15 it ends. enemyPos is then zeroed, so that a later shot is not
// answered by looking at an old place.
void AdvancedAiDefender::turn(float dt) {
  if (enemyPos != Vec3(0.0f)) {
    if (ai::turnToward(object(), enemyPos, navigationMovement.lookAtSpeed, dt) < kFacingAngle) {
      rotateUpdate = false;
      enemyPos = Vec3(0.0f);
    }
    return;
  }
  // Struck from nowhere it knows (a shot): it turns about at once.
  ai::face(object(), object().position() - object().forward());
  // Cleared in the same frame, or the half turn would be repeated on the next one and undo itself.
  rotateUpdate = false;
}

void AdvancedAiDefender::follow() {
  platform::SceneObject* target = targetObject();
  if (!followSwitch) {
    // Its own position becomes the destination, which replaces the last one given by a fight or by
    // following.
    body_.setDestination(object().position());
    goIdle();
    return;
  }
  body_.setDestination(target->position());
  if (ai::arrived(body_.agent(), navigationMovement.arrivalDistance)) {
    ai::levelBody(object(), body_.agent());
    goIdle();
  } else if (hitClipPlaying()) {
    // GotHit() stopped the agent, and it stays stopped until the clip ends and the branch below
    // resumes it.
    ai::levelBody(object(), body_.agent());
  } else {
    body_.resumeAgent();
    presentFollowing();
  }
}

// ---- presentation ------------------------------------------------------------------------

void AdvancedAiDefender::goIdle() {
  isIdle = true;
  body_.stopAgent();
  // Called every frame while it stands: the idle clip it drew plays on rather than a new
  // one being drawn each frame.
  if (!hitClipPlaying() && !ai::isPlaying(anim(), animations.rangedAttackAnim) &&
      !ai::isPlaying(anim(), animations.idleAnim, chosenIdle))
    ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, chosenIdle, animationParameters.idleBlendingTime);
  ai::stopLooping(audio());
  if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
}

void AdvancedAiDefender::presentChase() {
  if (!animations.chasingAnim.empty() && !body_.onLink() && !hitClipPlaying())
    ai::crossFadeDrawn(anim(), engine().random(), animations.chasingAnim, chosenChase,
                       animationParameters.chaseBlendingTime);
  platform::AudioSource* source = audio();
  // The chase sound waits for a free source, so the follow sound has to be taken off it first.
  if (sounds.followSfx && ai::clipIs(source, sounds.followSfx)) source->setClip(nullptr);
  if (sounds.chasingSfx && !isHit && !playedJump && !ai::isPlaying(source))
    ai::play(source, sounds.chasingSfx, soundsVolume.chaseVolume, true);
}

void AdvancedAiDefender::presentFollowing() {
  if (!animations.followAnim.empty() && !ai::isPlaying(anim(), animations.followAnim, chosenFollow) && !body_.onLink())
    ai::crossFadeDrawn(anim(), engine().random(), animations.followAnim, chosenFollow,
                       animationParameters.followBlendingTime);
  if (!sounds.followSfx || playedJump) ai::stop(audio());
  else ai::playUnlessPlaying(audio(), sounds.followSfx, soundsVolume.followVolume, true);
}

// ---- blows and shots ---------------------------------------------------------------------

void AdvancedAiDefender::GoMelee() {
  platform::SceneObject* monster = enemy.get();
  // With an arrivalDistance of 2 the limit is 3 x 2 = 6: at 5 the blow starts, at 7 it does not.
  if (!monster || dist > kBlowReach * navigationMovement.arrivalDistance || !meleeAttacksSwitch) return;
  // Lowered before the routine starts, because fight() calls this on each frame in reach and a
  // second blow would otherwise begin on top of the first.
  meleeAttacksSwitch = false;
  ai::face(object(), monster->position());
  if (!animations.chasingAnim.empty()) ai::stop(anim(), ai::at(animations.chasingAnim, chosenChase));
  startRoutine(MeleeDelay(), "MeleeDelay");
}

// Plays a blow, does its damage at the right moment and pauses before the next. With clips,
// chosenMelee picks clip, sound and damage together; without clips the damage falls at once and is
// drawn at random.
platform::Routine AdvancedAiDefender::MeleeDelay() {
  platform::Random& random = engine().random();
  const std::vector<float>& damages = meleeAttack.meleeAttackDamage;
  auto blowSound = [&](int index) {
    if (sounds.meleeAttackSfx.empty()) {
      ai::stop(audio());
      return;
    }
    ai::stopLooping(audio());
    ai::playUnlessPlaying(audio(), ai::at(sounds.meleeAttackSfx, index), soundsVolume.meleeAttackVolume, false);
  };
  if (animations.meleeAttackAnim.empty()) {
    blowSound(sounds.meleeAttackSfx.empty() ? 0 : random.range(0, static_cast<int>(sounds.meleeAttackSfx.size())));
    if (platform::SceneObject* monster = enemy.get(); monster && !damages.empty()) {
      static const platform::MessageId kGotHit("GotHit");
      monster->sendMessage(kGotHit, damages[static_cast<size_t>(random.range(0, static_cast<int>(damages.size())))]);
    }
  } else {
    ai::crossFadeDrawn(anim(), random, animations.meleeAttackAnim, chosenMelee, animationParameters.meleeBlendingTime);
    if (meleeAttack.meleeAttacksInterval > 0)
      ai::queueDrawn(anim(), random, animations.idleAnim, animationParameters.idleBlendingTime);
    blowSound(chosenMelee);
    // Waits for the part of the clip before the impact: 0.4 of a clip of 1.5 seconds is 0.6
    // seconds.
    co_await platform::wait(meleeAttack.damageTimeNormalized * ai::lengthOf(ai::at(animations.meleeAttackAnim, chosenMelee)));
    // The blow lands wherever the monster stands by now.
    if (platform::SceneObject* monster = enemy.get(); monster && static_cast<size_t>(chosenMelee) < damages.size()) {
      // An index past the end of the damage list deals nothing: with three clips and two damages,
      // the clip at index 2 never gets here.
      static const platform::MessageId kFromDefender("GotHitFromDefender");
      static const platform::MessageId kPosition("GetPosition");
      monster->sendMessage(kFromDefender, damages[static_cast<size_t>(chosenMelee)]);
      monster->sendMessage(kPosition, object().position(), true);
    }
  }
  co_await platform::wait(meleeAttack.meleeAttacksInterval);
  meleeAttacksSwitch = true;
}

void AdvancedAiDefender::GoRanged() {
  if (!rangedAttacksSwitch || rotateUpdate || isHit) return;
  destroyPlainFx();
  const raattack& r = rangedAttack;
  if (ai::takeShot(rangedAttacksSwitch, reloadCount, r.reloadTimes) == ai::ShotStep::Reload) {
    startRoutine(ai::reloadGun(body_, animations.reloadAnim, animationParameters.reloadBlendingTime, sounds.reloadSfx,
                               soundsVolume.reloadVolume, reloadCount, rangedAttacksSwitch),
                 "Reload");
    return;
  }
  if (platform::SceneObject* monster = enemy.get()) ai::face(object(), monster->position());
  if (!animations.followAnim.empty()) ai::stop(anim(), ai::at(animations.followAnim, chosenFollow));
  if (!animations.idleAnim.empty()) ai::stop(anim(), ai::at(animations.idleAnim, chosenIdle));
  // No target of its own and no damage message: its shots never hurt the player.
  ai::ShotPlan plan{animations.rangedAttackAnim, animationParameters.rangedBlendingTime, r.projectileLaunchTime,
                    r.rangedAttackInterval, sounds.rangedAttackSfx, soundsVolume.rangedAttackVolume,
                    ai::shotSettingsOf(r, sounds.projectileImpactSfx), r.projectileFxTemplate};
  // The lambda looks up enemy when it is called and not now, so it gives the monster of that
  // moment, or null if it is gone.
  startRoutine(ai::fireShot(*this, body_, plan, [this] { return enemy.get(); }, pro, fx, rangedAttacksSwitch),
               "RangedDelay");
}

// ---- hits and death ----------------------------------------------------------------------

void AdvancedAiDefender::GetEnemyPosition(Vec3 position) { enemyPos = position; }

// Takes damage and starts the reaction. Exactly 0 kills at once, below 0 in the next everyFrame():
// from 10, a hit of 10 calls die() here, while a hit of 15 leaves -5 for step 7. At 0 or less,
// further hits do nothing.
void AdvancedAiDefender::GotHit(float amount) {
  geni& g = generalParameters;
  if (g.botHealth > 0) {
    body_.stopAgent();
    destroyPlainFx();
    // A reload holds rangedAttacksSwitch down too, but it runs under another name and is not
    // stopped here.
    if (!rangedAttacksSwitch) stopRoutines("RangedDelay");
    if (!meleeAttacksSwitch) stopRoutines("MeleeDelay");
    g.botHealth -= amount;
    ai::crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) die();
  }
  if (g.botHealth > 0) {
    ai::stopLooping(audio());
    ai::oneShot(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume);
    // It never sees the target leave a sphere of its own (isExited stays set), so it always turns.
    ai::queueDrawn(anim(), engine().random(), animations.idleAnim, animationParameters.idleBlendingTime);
    rotateUpdate = true;
    isHit = true;
    if (g.hitParticleFx) effects_.keep(hitfx, ai::spawnHitEffect(object(), g.hitParticleFx, body_.agent()));
  }
}

void AdvancedAiDefender::die() {
  geni& g = generalParameters;
  platform::SceneObject& self = object();
  // Back to exactly 0, so that the test for less than 0 in everyFrame() does not run this a second
  // time.
  g.botHealth = 0;
  // Takes the body off the layer it had, by which monsters look for allies. A negative result of
  // the lookup becomes layer 0.
  self.setLayer(std::max(0, engine().layers().fromName("Default")));
  ai::deathSound(self, audio(), sounds.dieSfx, soundsVolume.dieVolume);
  isDead = true;
  body_.stopAgent();
  rotateUpdate = false;
  destroyPlainFx();

  // chosenDeath is passed by address because everyFrame() later uses it to tell which death clip
  // has to end before the body disappears.
  ai::DeathPlan plan =
      ai::deathPlanOf(g, animations.deathAnim, &chosenDeath, animationParameters.deathBlendingTime, kRagdollBlend);
  // Its rigid body and its command sphere stay with the body.
  plan.removeBodyAndSphere = false;
  effects_.keep(hitfx, ai::finishBody(*this, body_, plan));
}

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiDefender)
