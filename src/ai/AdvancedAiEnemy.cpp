/*
 * Runs a hostile monster from two sources of control: everyFrame() handles wounds, jumps, allies,
 * turning and death, while onVolumeStay() reports on the target inside the awareness sphere and
 * leads to seen() or notSeen(). Sight leads to fight(), which an ally found by spotAlly() also
 * reaches, through huntAlly(); mainTarget says which of the two is the foe. Attacks, reloads and
 * patrol pauses are named routines that raise a switch when they end, so code that stops one early
 * has to get that switch raised by other means.
 */
#include "ai/AdvancedAiEnemy.h"

#include "ai/ai_clips.h"
#include "ai/ai_effects.h"
#include "ai/ai_paths.h"
#include "ai/ai_voice.h"

namespace game {

using platform::Vec3;
using platform::WrapMode;

// The pointer parameter has no name and is not read: its type alone tells the three overloads of
// this function apart.
std::vector<std::pair<const char*, AdvancedAiEnemy::attackM>> enumValues(AdvancedAiEnemy::attackM*) {
  using E = AdvancedAiEnemy::attackM;
  return {{"Melee", E::Melee}, {"Ranged", E::Ranged}, {"Melee_Ranged", E::Melee_Ranged}};
}
std::vector<std::pair<const char*, AdvancedAiEnemy::intelMode>> enumValues(AdvancedAiEnemy::intelMode*) {
  using E = AdvancedAiEnemy::intelMode;
  return {{"Stupid", E::Stupid}, {"Smart", E::Smart}};
}
std::vector<std::pair<const char*, AdvancedAiEnemy::patmode>> enumValues(AdvancedAiEnemy::patmode*) {
  using E = AdvancedAiEnemy::patmode;
  return {{"In_Place", E::In_Place}, {"Dynamic_Wandering", E::Dynamic_Wandering}, {"Waypoints", E::Waypoints}};
}

void AdvancedAiEnemy::reflect(platform::TypeBuilder<AdvancedAiEnemy>& t) {
  t.field("generalParameters", &AdvancedAiEnemy::generalParameters);
  t.field("navigationRanges", &AdvancedAiEnemy::navigationRanges);
  t.field("animations", &AdvancedAiEnemy::animations);
  t.field("animationParameters", &AdvancedAiEnemy::animationParameters);
  t.field("sounds", &AdvancedAiEnemy::sounds);
  t.field("soundsVolume", &AdvancedAiEnemy::soundsVolume);
  t.field("layers", &AdvancedAiEnemy::layers);
  t.field("meleeAttack", &AdvancedAiEnemy::meleeAttack);
  t.field("rangedAttack", &AdvancedAiEnemy::rangedAttack);
  t.field("attackMode", &AdvancedAiEnemy::attackMode);
  t.field("intelligenceMode", &AdvancedAiEnemy::intelligenceMode);
  t.field("patrolMode", &AdvancedAiEnemy::patrolMode);
  t.field("waypointsGroup", &AdvancedAiEnemy::waypointsGroup);
  t.field("showHide", &AdvancedAiEnemy::showHide);
  t.field("linesColor", &AdvancedAiEnemy::linesColor);

  t.state("enemies", &AdvancedAiEnemy::enemies);
  t.state("wptransforms", &AdvancedAiEnemy::wptransforms);
  t.state("waypointCount", &AdvancedAiEnemy::waypointCount);
  t.state("dist", &AdvancedAiEnemy::dist);
  t.state("dist2", &AdvancedAiEnemy::dist2);
  t.state("lastTargetPos", &AdvancedAiEnemy::lastTargetPos);
  t.state("rPosition", &AdvancedAiEnemy::rPosition);
  t.state("dPositionn", &AdvancedAiEnemy::dPositionn);
  t.state("companionGo", &AdvancedAiEnemy::companionGo);
  t.state("comHealth", &AdvancedAiEnemy::comHealth);
  t.state("chosenChase", &AdvancedAiEnemy::chosenChase);
  t.state("chosenDie", &AdvancedAiEnemy::chosenDie);
  t.state("chosenHit", &AdvancedAiEnemy::chosenHit);
  t.state("chosenMelee", &AdvancedAiEnemy::chosenMelee);
  t.state("chosenWander", &AdvancedAiEnemy::chosenWander);
  t.state("isIdle", &AdvancedAiEnemy::isIdle);
  t.state("isExited", &AdvancedAiEnemy::isExited);
  t.state("isDetected", &AdvancedAiEnemy::isDetected);
  t.state("isHit", &AdvancedAiEnemy::isHit);
  t.state("isDead", &AdvancedAiEnemy::isDead);
  t.state("isretreat", &AdvancedAiEnemy::isretreat);
  t.state("gosearch", &AdvancedAiEnemy::gosearch);
  t.state("cancheck", &AdvancedAiEnemy::cancheck);
  t.state("onetimecheck", &AdvancedAiEnemy::onetimecheck);
  t.state("alerted", &AdvancedAiEnemy::alerted);
  t.state("mainTarget", &AdvancedAiEnemy::mainTarget);
  t.state("goCompanion", &AdvancedAiEnemy::goCompanion);
  t.state("wanderingSwitch", &AdvancedAiEnemy::wanderingSwitch);
  t.state("waypointSwitch", &AdvancedAiEnemy::waypointSwitch);
  t.state("meleeAttacksSwitch", &AdvancedAiEnemy::meleeAttacksSwitch);
  t.state("rangedAttacksSwitch", &AdvancedAiEnemy::rangedAttacksSwitch);
  t.state("reloadCount", &AdvancedAiEnemy::reloadCount);
  t.state("rotateUpdate", &AdvancedAiEnemy::rotateUpdate);
  t.state("rotateUpdateFromDefender", &AdvancedAiEnemy::rotateUpdateFromDefender);
  t.state("played", &AdvancedAiEnemy::played);
  t.state("playedJump", &AdvancedAiEnemy::playedJump);
  t.state("startSwitch", &AdvancedAiEnemy::startSwitch);
  t.state("canMesure", &AdvancedAiEnemy::canMesure);
  t.state("fx", &AdvancedAiEnemy::fx);
  t.state("hitfx", &AdvancedAiEnemy::hitfx);
  t.state("pro", &AdvancedAiEnemy::pro);
  ai::reflectBody(t, &AdvancedAiEnemy::body_);
  ai::reflectHearing(t, &AdvancedAiEnemy::hearing_);
  t.state("olderHitEffects", &AdvancedAiEnemy::olderHitEffects_);
  t.state("waypointAuthoring", &AdvancedAiEnemy::authoring_);
  t.state("started", &AdvancedAiEnemy::started_);

  // AdvancedAiDefender sends GotHit, GotHitFromDefender and GetPosition by these names, so the
  // strings must match those in its MeleeDelay().
  t.message("GotHit", &AdvancedAiEnemy::GotHit);
  t.message("Damage", &AdvancedAiEnemy::Damage);
  t.message("GotHitFromDefender", &AdvancedAiEnemy::GotHitFromDefender);
  t.message("GetPosition", &AdvancedAiEnemy::GetPosition);
  t.message("AlertOnSight", &AdvancedAiEnemy::AlertOnSight);
  t.message("AlertOnHit", &AdvancedAiEnemy::AlertOnHit);
  t.message("AddWay", &AdvancedAiEnemy::AddWay);
  t.message("DeleteWP", &AdvancedAiEnemy::DeleteWP);
  t.message("IniWP", &AdvancedAiEnemy::IniWP);
  t.message("ShowHide", &AdvancedAiEnemy::ShowHide);
  t.message("ChangeName", &AdvancedAiEnemy::ChangeName);
}

// ---- small helpers -----------------------------------------------------------------------

platform::SceneObject* AdvancedAiEnemy::foe() const { return mainTarget ? targetObject() : companionGo.get(); }

bool AdvancedAiEnemy::hitClipPlaying() const { return ai::isPlaying(anim(), animations.gotHitAnim, chosenHit); }

// Can be true only with forceMeleeConclude set. The swing is then played out: seen() and
// huntAlly() hold back a new destination, and a Melee monster does not start to chase. Without the
// setting the monster may leave in the middle of a swing.
bool AdvancedAiEnemy::blowRunning() const {
  return meleeAttack.forceMeleeConclude && ai::isPlaying(anim(), animations.meleeAttackAnim, chosenMelee);
}

bool AdvancedAiEnemy::onLink() const { return nav() && nav()->isOnOffMeshLink(); }

void AdvancedAiEnemy::setDestination(Vec3 p) {
  if (platform::NavAgent* n = nav(); n && n->isActiveAndEnabled()) n->setDestination(p);
}
void AdvancedAiEnemy::stopAgent() {
  if (nav()) nav()->stop();
}
void AdvancedAiEnemy::resumeAgent() {
  if (nav()) nav()->resume();
}
void AdvancedAiEnemy::setSpeed(float s) {
  if (nav()) nav()->speed = s;
}
void AdvancedAiEnemy::destroyPlainFx() { ai::destroyIfPlain(engine(), fx); }

// Only the newest hit effect is `hitfx`; the ones it replaces are still watched, so that a
// monster hit in quick succession leaves no effects behind.
void AdvancedAiEnemy::keepHitEffect(platform::SceneObject* fresh) {
  // Null leaves the present effect in place. Otherwise the present one moves to the list: after
  // three quick hits hitfx is the third effect and the list holds the first two.
  if (!fresh) return;
  if (hitfx) olderHitEffects_.push_back(hitfx);
  hitfx = fresh;
}

// Warns every other living monster of the scene within the alert distance.
void AdvancedAiEnemy::warnOthers(bool onSight) {
  // The list was filled in start() and holds this monster as well, hence the test for itself; a
  // destroyed monster comes back as null. With an alertDistance of 15, a monster at 15 is warned
  // and one at 16 is not.
  const Vec3 here = object().position();
  for (auto& ref : enemies) {
    AdvancedAiEnemy* other = ref.get();
    if (!other || other == this || other->isDead) continue;
    if (glm::distance(other->object().position(), here) > navigationRanges.alertDistance) continue;
    // A sighting sends the others to the target, a hit sends them to this monster.
    if (onSight) other->AlertOnSight();
    else other->AlertOnHit(platform::ObjectRef(&object()));
  }
}

// ---- start-up ----------------------------------------------------------------------------

void AdvancedAiEnemy::start() {
  platform::SceneObject& self = object();
  // The model comes first, since anim() reaches the clips through body_. The target has to be
  // looked up before the awareness sphere is told what to sense.
  ai::findModel(self, body_, true);
  ai::lookUpTarget(*this, generalParameters.target);

  body_.audio = ai::setUpAudio(self, soundsVolume._maxDistance);
  body_.sphere = ai::setUpAwareness(self, navigationRanges.goIdleRadius, generalParameters.target);
  body_.nav = ai::setUpAgent(self, navigationRanges.patrolSpeed, navigationRanges.rotationSpeed,
                             navigationRanges.arrivalDistance, navigationRanges.AiAcceleration);

  const animpara& p = animationParameters;
  platform::Animation* a = anim();
  // The hit clip must not loop, since endHitReaction() waits for its end, nor the death clip,
  // since a body that disappears waits for that one. Clips for lasting states loop.
  ai::prepareClips(a, animations.chasingAnim, WrapMode::Loop, p.chasingAnimSpeed);
  ai::prepareClips(a, animations.deathAnim, WrapMode::Once, p.deathAnimSpeed);
  ai::prepareClips(a, animations.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
  ai::prepareClips(a, animations.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
  ai::prepareClip(a, animations.jumpAnim, WrapMode::Default, 1.0f);
  ai::prepareClips(a, animations.meleeAttackAnim, WrapMode::Once, p.meleeAnimSpeed);
  ai::prepareClip(a, animations.rangedAttackAnim, WrapMode::Once, p.rangedAnimSpeed);
  ai::prepareClip(a, animations.reloadAnim, WrapMode::Once, p.reloadAnimSpeed);
  ai::prepareClip(a, animations.retreatAnim, WrapMode::Loop, p.retreatAnimSpeed);
  ai::prepareClips(a, animations.wanderingAnim, WrapMode::Loop, p.wanderAnimSpeed);
  ai::prepareClip(a, animations.woundedIdle, WrapMode::Loop, p.woundedAnimSpeed);

  platform::SceneObject* target = targetObject();
  if (generalParameters.canHear && target) hearing_.listenTo(*target);

  if (layers.targetUniqueLayer == 0)
    engine().log().warning("You did not assign a unique layer for the target: " + (target ? target->name() : std::string()) +
                               ", in AI: " + self.name(),
                           platform::ObjectRef(&self));
  if (layers.viewObstructionLayer == 0)
    engine().log().warning("You did not assign the view's obstruction layer for AI: " + self.name(),
                           platform::ObjectRef(&self));

  // The children of the group are the patrol points, walked in the order in which they are listed.
  // If no such object is found the list stays empty and walkToPatrolPoint() does nothing.
  if (patrolMode == patmode::Waypoints)
    if (platform::SceneObject* group = engine().find(waypointsGroup))
      for (platform::SceneObject* point : group->children()) wptransforms.emplace_back(point);

  for (AdvancedAiEnemy* e : engine().findComponents<AdvancedAiEnemy>()) enemies.emplace_back(e);

  // Standing idle: the agent is held as well, so that a warning or a sound that sets a
  // destination does not walk a monster that has not moved yet.
  isIdle = true;
  stopAgent();
  int idle = 0;
  ai::crossFadeDrawn(a, engine().random(), animations.idleAnim, idle, p.idleBlendingTime);
  if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stopLooping(audio());
  // onVolumeStay() and onVolumeLeave() return until this is set, so a report from physics cannot
  // act on a monster that is half set up.
  started_ = true;
}

// ---- every frame -------------------------------------------------------------------------

void AdvancedAiEnemy::everyFrame() {
  // A target handed over later is the one the awareness sphere must notice.
  if (platform::SphereCollider* s = body_.sphere.get(); s && s->sensing() != generalParameters.target)
    s->senseOnly(generalParameters.target);
  platform::SceneObject* target = targetObject();
  // The distances and turns below use the target without a further check and rely on this return.
  if (!target) return;
  general& g = generalParameters;
  const navmov& n = navigationRanges;

  // 1. A wounded monster runs off once its hit reaction is over.
  if (g.canRetreat && g.botHealth <= g.retreatHealth && !isDead && !isHit && !isretreat) {
    // Switching the sphere off ends the reports on the target, so seen() and notSeen() no longer
    // steer the monster while it runs. The flag set next is not cleared by these methods, so the
    // retreat happens once, and it also keeps huntAlly() out.
    if (auto* sphere = body_.sphere.get()) sphere->setEnabled(false);
    isretreat = true;
    GoRetreat();
  }
  // 2. Crossing an off-mesh link.
  jumpStep();
  // 3. An ally that is gone, or no longer an ally, is forgotten.
  if (goCompanion && (!companionGo || !ai::allyOn(*companionGo.get()))) forgetAlly();
  // 4. Distances.
  const Vec3 here = object().position();
  // Measured ahead of huntAlly(), whose blows test dist2. The hunt for the target and listen() run
  // from physics steps and use the dist of the latest frame.
  dist = glm::distance(here, target->position());
  if (platform::SceneObject* ally = companionGo.get()) dist2 = glm::distance(here, ally->position());
  // 5. Arrival at a patrol point.
  if (!waypointSwitch) arrivalCheck();
  // 6.-8. Allies in view are hunted first.
  spotAlly();
  if (platform::SceneObject* ally = companionGo.get()) {
    ai::Creature* creature = ai::creatureOn(*ally);
    // An object without a creature counts as having no health, so it is forgotten like a dead
    // ally.
    comHealth = creature ? creature->hitPoints() : 0.0f;
    if (comHealth <= 0) forgetAlly();
  }
  if (g.botHealth > 0 && !isretreat && goCompanion) huntAlly();
  // 9. A dead body that disappears goes once its clip and sounds are over.
  if (isDead && g.disappearOnDeath && !ai::isPlaying(anim(), animations.deathAnim, chosenDie) && !ai::isPlaying(audio()))
    engine().destroy(&object(), g.disappearDelay);
  // 10. The end of a hit reaction.
  endHitReaction();
  // 11.-12. Turning toward the target after a hit, or toward a defender that struck.
  const float dt = engine().time().deltaTime;
  if (g.botHealth > 0 && rotateUpdate) {
    // endHitReaction() has already run in this frame and waits for rotateUpdate, so a turn that
    // ends here closes the reaction on the next frame at the earliest.
    if (ai::turnToward(object(), target->position(), n.lookAtSpeed, dt) < kFacingAngle) {
      rotateUpdate = false;
      stopAgent();
    }
  }
  if (g.botHealth > 0 && rotateUpdateFromDefender) {
    // This is the place the defender reported with its blow through GetPosition(), not where it
    // stands now.
    if (ai::turnToward(object(), dPositionn, n.lookAtSpeed, dt) < kFacingAngle) {
      rotateUpdateFromDefender = false;
      stopAgent();
    }
  }
  // 13. Arrival at a wander point.
  if (g.botHealth > 0 && !wanderingSwitch) arrivalCheck();
  // 14. A hit that left the health below 0 kills in the next frame.
  if (g.botHealth < 0) GoDeath();
  // 15. Effects that are done go.
  cleanUpEffects();
  // 16. Arrival at the retreat point.
  if (canMesure && !isDead && nav() && !nav()->pathPending() && ai::arrived(nav(), n.arrivalDistance)) {
    // Disarmed first, so that one retreat leads to one GoWounded(). The test above also waits for
    // a pending path, because until it is worked out the distance left says nothing about the new
    // point.
    canMesure = false;
    GoWounded();
  }
}

// Works on each frame spent on a link. Off the link it clears playedJump, so that the next
// crossing gets its sound again.
void AdvancedAiEnemy::jumpStep() {
  if (!onLink()) {
    playedJump = false;
    return;
  }
  platform::NavAgent* agent = nav();
  agent->speed = navigationRanges.jumpSpeed;
  if (const Clip& jump = animations.jumpAnim) {
    const platform::NavLinkData link = agent->currentOffMeshLink();
    // The clip is stretched or squeezed to fill the crossing: a link of 6 at speed 3 takes 2
    // seconds, so a clip of 1 second plays at 1 / 2 = 0.5. A link of no length gives 0 seconds,
    // and the test below avoids dividing by that.
    const float crossing = glm::distance(link.start, link.end) / agent->speed;
    if (platform::AnimationState* state = anim() ? anim()->state(jump->name()) : nullptr)
      if (crossing > 0) state->setSpeed(jump->length() / crossing);
    if (!ai::isPlaying(anim(), jump)) ai::crossFade(anim(), jump, animationParameters.jumpBlendTime);
  }
  if (sounds.jumpSfx && !playedJump) {
    ai::stop(audio());
    ai::oneShot(audio(), sounds.jumpSfx, soundsVolume.jumpVolume);
    // Besides limiting the sound to one per crossing, this keeps the chase and wander sounds from
    // starting in the air.
    playedJump = true;
  }
}

void AdvancedAiEnemy::spotAlly() {
  // An ally already being hunted blocks the search, so the monster does not hop from one to
  // another; forgetAlly() opens it again. With no companion layer set the search is off.
  if (generalParameters.botHealth <= 0 || goCompanion || layers.CompanionUniqueLayer == 0) return;
  const Vec3 here = object().position();
  for (platform::Collider* c : ai::viewSphere(object(), navigationRanges.viewSphereCenter,
                                              navigationRanges.viewSphereRadius, layers.CompanionUniqueLayer)) {
    platform::SceneObject& other = c->object();
    if (!ai::allyOn(other) || !ai::clearLine(engine(), here, other.position(), layers.viewObstructionLayer)) continue;
    goCompanion = true;
    companionGo = &other;
    // The ally has a stopping distance of its own; forgetAlly() puts arrivalDistance back.
    if (nav()) nav()->stoppingDistance = kAllyStoppingDistance;
    return;
  }
}

void AdvancedAiEnemy::endHitReaction() {
  if (!isHit || hitClipPlaying() || rotateUpdate || isDead) return;
  // GotHit() stopped the routines that would have raised these switches. Left down, they would
  // hold back the next attack or walk.
  isHit = false;
  rangedAttacksSwitch = true;
  meleeAttacksSwitch = true;
  wanderingSwitch = true;
  if (intelligenceMode == intelMode::Smart && !isretreat) {
    // A Smart monster goes to the last recorded place of the target and searches there. During a
    // retreat this would overwrite the flight point, hence the exception.
    setDestination(lastTargetPos);
    gosearch = true;
  }
}

void AdvancedAiEnemy::cleanUpEffects() {
  if (rangedAttack.projectileFxTemplate) ai::tendEffect(engine(), fx, -1);
  if (generalParameters.hitParticleFx) ai::tendEffect(engine(), hitfx, 1.0);
  for (const platform::ObjectRef& older : olderHitEffects_) ai::tendEffect(engine(), older, 1.0);
  // A reference whose effect has been destroyed tests false and drops out, which keeps the list
  // from growing.
  std::erase_if(olderHitEffects_, [](const platform::ObjectRef& r) { return !r; });
}

void AdvancedAiEnemy::onDestroy() {
  // Nobody watches the effects once the monster has gone: they get a last moment to finish.
  for (const platform::ObjectRef& effect : olderHitEffects_) engine().destroy(effect, kLeftoverEffectLife);
  engine().destroy(hitfx, kLeftoverEffectLife);
  engine().destroy(fx, kLeftoverEffectLife);
}

// ---- perception --------------------------------------------------------------------------

void AdvancedAiEnemy::onVolumeStay(platform::Collider& other) {
  // Called by physics for as long as a collider is in the sphere. While an ally is hunted
  // mainTarget is false and the target is ignored, so the two hunts do not steer the agent at
  // once.
  platform::SceneObject* target = targetObject();
  if (!started_ || generalParameters.botHealth <= 0 || !mainTarget || !target || &other.object() != target) return;
  // Ends the sound begun in start(), on the first report that gets this far.
  if (startSwitch) {
    ai::stop(audio());
    startSwitch = false;
  }
  isExited = false;

  const auto inView = ai::viewSphere(object(), navigationRanges.viewSphereCenter, navigationRanges.viewSphereRadius,
                                     layers.targetUniqueLayer);
  if (inView.empty()) {
    notSeen();
    return;
  }
  for (platform::Collider* c : inView) {
    // The layer may hold other objects too, and only colliders of the target itself are judged.
    if (&c->object() != target) continue;
    if (ai::clearLine(engine(), object().position(), target->position(), layers.viewObstructionLayer)) seen();
    else notSeen();
    // A handler above may have killed or disarmed the monster.
    if (generalParameters.botHealth <= 0 || !mainTarget) return;
  }
}

void AdvancedAiEnemy::onVolumeLeave(platform::Collider& other) {
  // Switching the sphere off (the retreat) is not the target leaving it.
  platform::SphereCollider* sphere = body_.sphere.get();
  if (!started_ || generalParameters.botHealth <= 0 || &other.object() != targetObject()) return;
  if (!sphere || !sphere->isActiveAndEnabled()) return;
  // While this is set, GotHit() takes the monster to be unaware of the target and turns it round.
  isExited = true;
  standIdleFromExit();
  stopAgent();
  wanderingSwitch = true;
}

void AdvancedAiEnemy::notSeen() {
  // Losing sight ends an attack under way, and the switches are raised by hand because the stopped
  // routines no longer can. isDetected and played are reset so that the next sighting can sound
  // the detection and the alert again.
  destroyPlainFx();
  stopRoutines("MeleeDelay");
  stopRoutines("RangedDelay");
  isDetected = true;
  rangedAttacksSwitch = true;
  meleeAttacksSwitch = true;
  played = false;
  // A Smart monster goes through stages: a search already begun, then one look at where the target
  // was when it was lost, then the patrol. onetimecheck makes sure that the destination for the
  // look is set once, and the arrival in searchStep() clears cancheck, so that later calls fall
  // through to patrol().
  if (intelligenceMode == intelMode::Smart && !isHit) {
    if (gosearch) {
      searchStep();
      return;
    }
    if (cancheck) {
      if (onetimecheck) {
        onetimecheck = false;
        setDestination(targetObject()->position());
      }
      searchStep();
      return;
    }
  }
  patrol();
  // Comes after patrol(), so that the place of a sound replaces a patrol point chosen in the same
  // step.
  if (generalParameters.canHear) listen();
}

void AdvancedAiEnemy::patrol() {
  switch (patrolMode) {
    case patmode::In_Place: goIdle(); break;
    case patmode::Waypoints:
      // The switch is down from setting out until the pause at the point has ended, so one walk is
      // started at a time. The wandering case below does the same with its own switch.
      if (waypointSwitch && !hitClipPlaying()) {
        setSpeed(navigationRanges.patrolSpeed);
        walkToPatrolPoint();
      }
      break;
    case patmode::Dynamic_Wandering:
      if (wanderingSwitch && !hitClipPlaying()) {
        setSpeed(navigationRanges.patrolSpeed);
        wander();
      }
      break;
  }
}

void AdvancedAiEnemy::seen() {
  platform::SceneObject* target = targetObject();
  // Sight cancels the search and the patrol pause, and arms the look that notSeen() takes once the
  // target is lost. Zeroing waypointCount sends a later patrol back to the first waypoint.
  gosearch = false;
  isIdle = false;
  waypointSwitch = true;
  wanderingSwitch = true;
  cancheck = true;
  onetimecheck = true;
  waypointCount = 0;
  stopRoutines("IdleInWandering");
  if (generalParameters.canAlert) {
    if (!played && sounds.alertSfx) {
      ai::oneShot(audio(), sounds.alertSfx, soundsVolume.alertVolume);
      played = true;
    }
    // Stands outside the test on played: the sound comes once per sighting, but the warning goes
    // out on each call, so the others learn where the target has moved.
    warnOthers(true);
  }
  // The destination is set before fight(), which decides by the distance left to it.
  if (!isHit && !blowRunning()) setDestination(target->position());
  if (!onLink()) setSpeed(navigationRanges.chasingSpeed);
  fight(*target);
}

void AdvancedAiEnemy::listen() {
  platform::SceneObject* target = targetObject();
  if (!hearing_.hears(dist, navigationRanges.hearingDistance)) return;
  lastTargetPos = target->position();
  setDestination(lastTargetPos);
  // notSeen() reads this flag, and a Smart monster then searches instead of patrolling.
  gosearch = true;
}

void AdvancedAiEnemy::searchStep() {
  resumeAgent();
  setSpeed(navigationRanges.chasingSpeed);
  presentChase();
  platform::NavAgent* agent = nav();
  // An agent without a path has not arrived anywhere, so that is ruled out before the distance
  // counts.
  if (!agent || !agent->hasPath() || !ai::arrived(agent, navigationRanges.arrivalDistance)) return;
  // After AlertOnHit() the first arrival is at the struck monster; from there this one sets out
  // for where the target is now, and the second arrival ends the search. Otherwise the first
  // arrival ends it. Both flags are cleared so that notSeen() goes on to patrol().
  if (alerted) {
    alerted = false;
    lastTargetPos = targetObject()->position();
    setDestination(lastTargetPos);
  } else {
    cancheck = false;
    gosearch = false;
  }
}

void AdvancedAiEnemy::AlertOnSight() {
  platform::SceneObject* target = targetObject();
  // A monster in the middle of its own hit clip ignores the warning and keeps the target position
  // that GotHit() recorded.
  if (!target || hitClipPlaying()) return;
  lastTargetPos = target->position();
  setDestination(lastTargetPos);
  gosearch = true;
}

void AdvancedAiEnemy::AlertOnHit(platform::ObjectRef hitenemy) {
  platform::SceneObject* other = hitenemy.get();
  if (!other) return;
  lastTargetPos = other->position();
  setDestination(lastTargetPos);
  gosearch = true;
  alerted = true;
}

// ---- fighting ----------------------------------------------------------------------------

void AdvancedAiEnemy::huntAlly() {
  platform::SceneObject* ally = companionGo.get();
  if (!ally) return;
  isIdle = false;
  // Switches several places over to the ally: foe() returns it, GoMelee() measures with dist2,
  // dealBlow() sends other messages and onVolumeStay() ignores the target.
  mainTarget = false;
  wanderingSwitch = true;
  stopRoutines("IdleInWandering");
  if (!isHit && !blowRunning()) setDestination(ally->position());
  if (!onLink()) setSpeed(navigationRanges.chasingSpeed);
  fight(*ally);
}

void AdvancedAiEnemy::forgetAlly() {
  goCompanion = false;
  companionGo = {};
  // Stopping the routines cuts them off before they raise their switches, so this is done by hand.
  // mainTarget then lets the reports on the target count again.
  stopAllRoutines();
  meleeAttacksSwitch = true;
  rangedAttacksSwitch = true;
  wanderingSwitch = true;
  mainTarget = true;
  if (nav()) nav()->stoppingDistance = navigationRanges.arrivalDistance;
}

void AdvancedAiEnemy::refreshChase(platform::SceneObject& foe) {
  // Only a monster with hit clips refreshes here: the test reads its current hit clip.
  if (!isHit && !animations.gotHitAnim.empty() && !hitClipPlaying()) setDestination(foe.position());
}

void AdvancedAiEnemy::resumeChase() {
  // The callers have just stopped the shot routine, which may have left its switch down.
  rangedAttacksSwitch = true;
  destroyPlainFx();
  if (!isHit) resumeAgent();
  presentChase();
}

void AdvancedAiEnemy::fight(platform::SceneObject& foe) {
  // R is what the agent has left to go, not the straight distance; without an agent it is 0 and
  // counts as in reach. With A = 2 and S = 10, a Melee_Ranged monster strikes at 2, shoots at 6
  // and chases at 12. A Ranged one shoots at 2 as well, and a Melee one already chases at 6.
  const float R = nav() ? nav()->remainingDistance() : 0.0f;
  const float A = navigationRanges.arrivalDistance;
  const float S = rangedAttack.shootDistance;
  auto shoot = [&] {
    ai::levelBody(object(), nav());
    GoRanged();
  };
  auto strike = [&] {
    ai::levelBody(object(), nav());
    GoMelee();
  };
  switch (attackMode) {
    case attackM::Melee_Ranged:
      refreshChase(foe);
      if (R > A && R <= S) {
        // Changing to the other kind of attack ends the first one's routine and raises its switch,
        // so that it is ready when the distance changes back.
        stopRoutines("MeleeDelay");
        meleeAttacksSwitch = true;
        if (!blowRunning()) shoot();
      } else if (R > S) {
        // Unlike the other branches this ends a reload as well, which then has to start over
        // before the next shot.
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
        if (!blowRunning()) {
          if (!isHit) resumeAgent();
          presentChase();
        }
      }
      break;
  }
}

void AdvancedAiEnemy::GoMelee() {
  platform::SceneObject* f = foe();
  if (!f || !meleeAttacksSwitch) return;
  // The target must be within twice the arrivalDistance, so 4 for a setting of 2; for an ally the
  // limit is the fixed kAllyBlowReach. Beyond that no blow starts, even if the agent has no path
  // left to go.
  const bool inReach = mainTarget ? dist <= 2.0f * navigationRanges.arrivalDistance : dist2 <= kAllyBlowReach;
  if (!inReach) return;
  // fight() comes here again and again while the foe is in reach, and the lowered switch lets one
  // blow finish before the next begins.
  meleeAttacksSwitch = false;
  ai::face(object(), f->position());
  startRoutine(MeleeDelay(), "MeleeDelay");
}

void AdvancedAiEnemy::dealBlow(float damage) {
  platform::SceneObject* f = foe();
  // Tested at the moment the blow lands: if the foe has moved off during the swing and the agent
  // no longer counts as arrived, there is no damage.
  if (!f || !ai::arrived(nav(), navigationRanges.arrivalDistance)) return;
  if (mainTarget) {
    f->sendMessage(meleeAttack.damageMethodName, damage);
  } else {
    static const platform::MessageId kEnemyPosition("GetEnemyPosition");
    static const platform::MessageId kGotHit("GotHit");
    // The position goes ahead of the hit, so that a defender already knows which way to turn when
    // its GotHit() starts the reaction.
    f->sendMessage(kEnemyPosition, object().position());
    f->sendMessage(kGotHit, damage);
  }
}

platform::Routine AdvancedAiEnemy::MeleeDelay() {
  platform::Random& random = engine().random();
  const std::vector<float>& damages = meleeAttack.meleeAttackDamage;
  // Settled once at the start. notSeen() sets isDetected, so the detection sound comes with the
  // first blow or chase after sight was lost and not with the following ones.
  const bool detection = isDetected && sounds.detectionSfx && !isHit;
  if (animations.meleeAttackAnim.empty()) {
    if (!sounds.meleeAttackSfx.empty()) {
      if (sounds.chasingSfx) ai::stopLooping(audio());
      ai::oneShot(audio(), ai::at(sounds.meleeAttackSfx, chosenMelee), soundsVolume.meleeAttackVolume);
    } else {
      ai::stop(audio());
    }
    if (detection) {
      isDetected = false;
      ai::oneShot(audio(), sounds.detectionSfx, soundsVolume.detectionVolume);
    }
    // Without clips there is no swing to wait for: the damage falls at once, as a random entry of
    // the list.
    if (!damages.empty()) dealBlow(damages[static_cast<size_t>(random.range(0, static_cast<int>(damages.size())))]);
  } else {
    // Draws a new chosenMelee, which then picks the sound and the damage as well.
    ai::crossFadeDrawn(anim(), random, animations.meleeAttackAnim, chosenMelee, animationParameters.meleeBlendingTime);
    if (meleeAttack.meleeAttacksInterval > 0)
      ai::queueDrawn(anim(), random, animations.idleAnim, animationParameters.idleBlendingTime);
    if (sounds.chasingSfx) ai::stopLooping(audio());
    if (!sounds.meleeAttackSfx.empty())
      ai::oneShot(audio(), ai::at(sounds.meleeAttackSfx, chosenMelee), soundsVolume.meleeAttackVolume);
    else if (!sounds.detectionSfx)
      ai::stopLooping(audio());
    if (detection) {
      isDetected = false;
      ai::oneShot(audio(), sounds.detectionSfx, soundsVolume.detectionVolume);
    }
    // damageTimeNormalized is a fraction of the clip: 0.5 of a clip of 1.2 seconds waits 0.6
    // seconds. A clip index without an entry in the damage list deals no damage.
    co_await platform::wait(meleeAttack.damageTimeNormalized * ai::lengthOf(ai::at(animations.meleeAttackAnim, chosenMelee)));
    if (static_cast<size_t>(chosenMelee) < damages.size()) dealBlow(damages[static_cast<size_t>(chosenMelee)]);
  }
  co_await platform::wait(meleeAttack.meleeAttacksInterval);
  meleeAttacksSwitch = true;
}

void AdvancedAiEnemy::GoRanged() {
  if (!rangedAttacksSwitch || rotateUpdate || isHit) return;
  destroyPlainFx();
  rangedAttacksSwitch = false;
  // With reloadTimes at 3, three shots raise the count to 3 and the fourth call reloads, after
  // which the count is 0 again. A setting of 0 would reload on each call and not shoot.
  if (reloadCount >= rangedAttack.reloadTimes) {
    startRoutine(Reload(), "Reload");
    return;
  }
  ++reloadCount;
  if (platform::SceneObject* f = foe()) ai::face(object(), f->position());
  startRoutine(RangedDelay(), "RangedDelay");
}

platform::Routine AdvancedAiEnemy::RangedDelay() {
  platform::Animation* a = anim();
  const Clip& ranged = animations.rangedAttackAnim;
  // These clips loop, so they are stopped to let the queued shot clip have its turn.
  if (!animations.wanderingAnim.empty()) ai::stop(a, ai::at(animations.wanderingAnim, chosenWander));
  ai::stopAll(a, animations.idleAnim);
  if (ai::isPlaying(a, animations.chasingAnim, chosenChase)) ai::stop(a, ai::at(animations.chasingAnim, chosenChase));
  ai::queue(a, ranged, animationParameters.rangedBlendingTime);

  // Again a fraction of the clip. If the routine is stopped during this wait no projectile leaves,
  // yet the shot has already been counted by GoRanged().
  co_await platform::wait(rangedAttack.projectileLaunchTime * ai::lengthOf(ranged));

  if (sounds.rangedAttackSfx) ai::oneShot(audio(), sounds.rangedAttackSfx, soundsVolume.rangedAttackVolume);
  else ai::stop(audio());
  if (rangedAttack.projectileTemplate) {
    platform::SceneObject* origin = body_.projectileOrigin.get();
    // Without an origin object the shot starts from the monster itself.
    platform::SceneObject& from = origin ? *origin : object();
    const rangedA& r = rangedAttack;
    ai::ShotSettings settings;
    settings.projectileTemplate = r.projectileTemplate;
    settings.playerTarget = generalParameters.target;
    settings.damageMethodName = r.damageMethodName;
    settings.damage = r.rangedProjectileDamage;
    settings.destructionTime = r.projectileDestructionTime;
    settings.decal = r.projectileDecal;
    settings.decalsDestructionTime = r.decalsDestructionTime;
    settings.impactFx = r.projectileImpactFx;
    settings.impactFxDestructionTime = r.projImpactFxDestTime;
    settings.impactSfx = sounds.projectileImpactSfx;
    settings.velocity = r.projectileVelocity;
    // Looked up anew, since the foe may have changed or gone during the wait. With none left the
    // shot is aimed straight ahead, at a point one step along forward.
    platform::SceneObject* f = foe();
    platform::SceneObject* shot = ai::launchProjectile(object(), from, settings, f ? f->position() : from.position() + from.forward());
    pro = shot;
    // While fx still refers to an effect no second one is made.
    if (platform::SceneObject* muzzle = r.projectileFxTemplate.get(); muzzle && !fx)
      fx = engine().spawn(*muzzle, from.position(), from.rotation());
  }

  co_await platform::wait(rangedAttack.rangedAttackInterval);
  rangedAttacksSwitch = true;
}

platform::Routine AdvancedAiEnemy::Reload() {
  ai::crossFade(anim(), animations.reloadAnim, animationParameters.reloadBlendingTime);
  if (sounds.reloadSfx) ai::play(audio(), sounds.reloadSfx, soundsVolume.reloadVolume, false);
  else ai::stop(audio());
  co_await platform::wait(ai::lengthOf(animations.reloadAnim));
  // Reset after the wait, so a reload that is cut short does not count as done.
  reloadCount = 0;
  rangedAttacksSwitch = true;
}

// ---- patrol ------------------------------------------------------------------------------

void AdvancedAiEnemy::goIdle() {
  // notSeen() can lead here on each physics step, and the early return keeps the idle clip from
  // being started over. seen(), huntAlly() and GoRetreat() clear the flag.
  if (isIdle) return;
  isIdle = true;
  if (!onLink()) stopAgent();
  int idle = 0;
  ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
  else ai::stopLooping(audio());
}

void AdvancedAiEnemy::wander() {
  // Lowered first; if no point is found it goes up again, so that the next step makes a new draw.
  wanderingSwitch = false;
  const auto point = ai::drawWanderPoint(engine(), object().position(), navigationRanges.wanderingRadius);
  if (!point) {
    wanderingSwitch = true;
    return;
  }
  rPosition = *point;
  setDestination(*point);
  resumeAgent();
  presentWandering();
}

void AdvancedAiEnemy::walkToPatrolPoint() {
  if (wptransforms.empty()) return;
  waypointSwitch = false;
  if (static_cast<size_t>(waypointCount) >= wptransforms.size()) waypointCount = 0;
  if (platform::SceneObject* point = wptransforms[static_cast<size_t>(waypointCount)].get())
    setDestination(point->position());
  resumeAgent();
  presentWandering();
}

void AdvancedAiEnemy::arrivalCheck() {
  // While the monster stands at its point everyFrame() comes here on each frame and starts another
  // pause; the first one to finish stops the rest.
  if (ai::arrived(nav(), navigationRanges.arrivalDistance)) startRoutine(IdleInWandering(), "IdleInWandering");
}

void AdvancedAiEnemy::standIdleFromExit() {
  int idle = 0;
  ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stop(audio());
}

platform::Routine AdvancedAiEnemy::IdleInWandering() {
  const float interval = navigationRanges.wanderingIdleInterval;
  isIdle = true;
  if (!hitClipPlaying() && !ai::isPlaying(anim(), animations.rangedAttackAnim)) {
    int idle = 0;
    ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (interval > 0) {
    if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
    else ai::stopLooping(audio());
  }
  co_await platform::wait(interval);
  if (interval > 0) ai::stop(audio());
  wanderingSwitch = true;
  if (!waypointSwitch) {
    // Moves on with wrap-around: with 3 points, 2 becomes (2 + 1) % 3 = 0. The pause after a
    // wander point leaves the count alone, as waypointSwitch is then up.
    waypointCount = wptransforms.empty() ? 0 : (waypointCount + 1) % static_cast<int>(wptransforms.size());
    waypointSwitch = true;
  }
  // The first pause to end ends every other one started while the monster stood here.
  stopRoutines("IdleInWandering");
}

// ---- presentation ------------------------------------------------------------------------

void AdvancedAiEnemy::presentChase() {
  if (!animations.chasingAnim.empty() && !onLink() && !hitClipPlaying())
    ai::crossFadeDrawn(anim(), engine().random(), animations.chasingAnim, chosenChase,
                       animationParameters.chaseBlendingTime);
  // presentRetreat() borrows the chase clip when it has none of its own and picks the sound
  // itself, so the sounds below are left out in a retreat.
  if (isretreat) return;
  platform::AudioSource* source = audio();
  // The chase sound starts only on a source that is not playing, so the wandering sound has to end
  // first.
  if (ai::clipIs(source, sounds.wanderingSfx)) ai::stopLooping(source);
  if (sounds.chasingSfx) {
    if (!ai::isPlaying(source) && !isHit && !playedJump) ai::play(source, sounds.chasingSfx, soundsVolume.chaseVolume, true);
  } else if (!sounds.detectionSfx) {
    ai::stopLooping(source);
  }
  if (isDetected && sounds.detectionSfx && !isHit) {
    ai::oneShot(source, sounds.detectionSfx, soundsVolume.detectionVolume);
    isDetected = false;
  }
}

void AdvancedAiEnemy::presentWandering() {
  ai::crossFadeDrawn(anim(), engine().random(), animations.wanderingAnim, chosenWander,
                     animationParameters.wanderBlendingTime);
  platform::AudioSource* source = audio();
  if (!sounds.wanderingSfx) {
    ai::stop(source);
    return;
  }
  if (ai::clipIs(source, sounds.chasingSfx)) ai::stop(source);
  if (!ai::isPlaying(source) && !playedJump) ai::play(source, sounds.wanderingSfx, soundsVolume.wanderingVolume, true);
}

void AdvancedAiEnemy::presentRetreat() {
  if (!animations.retreatAnim) presentChase();
  else if (!onLink() && !hitClipPlaying())
    ai::crossFade(anim(), animations.retreatAnim, animationParameters.retreatBlendingTime);
  platform::AudioSource* source = audio();
  if (ai::clipIs(source, sounds.wanderingSfx)) ai::stopLooping(source);
  // Without a retreat sound the chase sound is used, and the volume goes with whichever was
  // chosen.
  const Sound& sound = sounds.retreatSfx ? sounds.retreatSfx : sounds.chasingSfx;
  const float volume = sounds.retreatSfx ? soundsVolume.retreatVolume : soundsVolume.chaseVolume;
  if (!sound) {
    if (!sounds.detectionSfx) ai::stopLooping(source);
    return;
  }
  if (!ai::isPlaying(source) && !isHit && !playedJump) ai::play(source, sound, volume, true);
}

// ---- hits --------------------------------------------------------------------------------

void AdvancedAiEnemy::Damage(float amount) { GotHit(amount); }

// Exactly 0 kills at once, below 0 in the next everyFrame(): from 30, a hit of 30 calls GoDeath()
// here, while a hit of 40 leaves -10 for step 14. At 0 or less, further hits do nothing.
void AdvancedAiEnemy::GotHit(float amount) {
  general& g = generalParameters;
  if (g.botHealth > 0) {
    stopAgent();
    destroyPlainFx();
    // The routines end with their switches as they stand; endHitReaction() raises them when the
    // reaction is over.
    stopAllRoutines();
    // A lowered switch means the monster was on a walk or in the pause after it, with its mind off
    // the target, so it turns toward it.
    if (!wanderingSwitch) rotateUpdate = true;
    if (platform::SceneObject* target = targetObject()) lastTargetPos = target->position();
    g.botHealth -= amount;
    ai::crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) GoDeath();
  }
  if (g.botHealth > 0) {
    ai::stopLooping(audio());
    ai::oneShot(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume);
    if (isExited || isIdle) {
      ai::queueDrawn(anim(), engine().random(), animations.idleAnim, animationParameters.idleBlendingTime);
      rotateUpdate = true;
    }
    isHit = true;
    if (g.hitParticleFx) keepHitEffect(ai::spawnHitEffect(object(), g.hitParticleFx, nav()));
    if (g.canAlert) {
      ai::oneShot(audio(), sounds.alertSfx, soundsVolume.alertVolume);
      warnOthers(false);
    }
  }
}

// Differs from GotHit() in whom the monster turns to: the defender, not the target. lastTargetPos
// stays as it was, no other monster is warned and no hit effect is made. Routines are stopped by
// name, so a reload runs on.
void AdvancedAiEnemy::GotHitFromDefender(float amount) {
  general& g = generalParameters;
  if (g.botHealth > 0) {
    stopAgent();
    destroyPlainFx();
    if (!rangedAttacksSwitch) stopRoutines("RangedDelay");
    if (!meleeAttacksSwitch) stopRoutines("MeleeDelay");
    if (!wanderingSwitch) {
      stopRoutines("IdleInWandering");
      rotateUpdateFromDefender = true;
    }
    g.botHealth -= amount;
    ai::crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.hitBlendingTime);
    if (g.botHealth == 0) GoDeath();
  }
  if (g.botHealth > 0) {
    if (sounds.gotHitSfx) ai::play(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume, false);
    if (isExited || isIdle) {
      ai::queueDrawn(anim(), engine().random(), animations.idleAnim, animationParameters.idleBlendingTime);
      rotateUpdateFromDefender = true;
    }
    isHit = true;
  }
}

// The defender sends this after the hit. That is early enough, because the hit only sets the flag
// for the turn and the position is read in everyFrame().
void AdvancedAiEnemy::GetPosition(Vec3 defenderPosition) { dPositionn = defenderPosition; }

// ---- retreat and death -------------------------------------------------------------------

void AdvancedAiEnemy::GoRetreat() {
  isIdle = false;
  // kMaxRetreatDraws bounds the search for a point, so it can come back empty.
  const auto point = ai::drawFlightPoint(object(), navigationRanges.retreatDistance, rPosition, kMaxRetreatDraws);
  if (!point) {
    // Nowhere to run: it makes its stand where it is.
    stopAgent();
    GoWounded();
    return;
  }
  setDestination(*point);
  resumeAgent();
  // Arms the arrival test in everyFrame(), which ends in GoWounded().
  canMesure = true;
  presentRetreat();
}

void AdvancedAiEnemy::GoWounded() {
  // Clip and sound fall back separately: a monster with a wounded sound but no wounded clip shows
  // the idle clip with the wounded sound.
  if (animations.woundedIdle) {
    ai::crossFade(anim(), animations.woundedIdle, animationParameters.woundedBlendingTime);
  } else {
    int idle = 0;
    ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (sounds.woundedIdle) ai::play(audio(), sounds.woundedIdle, soundsVolume.woundedVolume, true);
  else if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stop(audio());
}

void AdvancedAiEnemy::GoDeath() {
  general& g = generalParameters;
  platform::SceneObject& self = object();
  // The messages go out first, so their handlers find the monster still on its old layer and not
  // yet marked dead.
  if (platform::SceneObject* target = targetObject(); target && !g.MessageTargetOnDeath.empty())
    target->broadcastMessage(g.MessageTargetOnDeath);
  if (!g.MessageAiOnDeath.empty()) self.broadcastMessage(g.MessageAiOnDeath);

  // A health below 0 is what calls this from everyFrame(); putting it at 0 prevents a second
  // death.
  g.botHealth = 0;
  // Takes the body off the layer it had, by which defenders look for monsters. A negative result
  // of the lookup becomes layer 0.
  self.setLayer(std::max(0, engine().layers().fromName("Default")));
  // Played at a point in the scene and not through the monster's own source, so the sound does not
  // depend on the body staying there.
  if (sounds.dieSfx) platform::AudioSource::playClipAtPoint(engine(), sounds.dieSfx, self.position(), soundsVolume.dieVolume);
  else ai::stop(audio());
  isDead = true;
  stopAgent();
  rotateUpdate = false;
  destroyPlainFx();

  ai::DeathPlan plan;
  plan.deathClips = &animations.deathAnim;
  // Passed by address because everyFrame() uses chosenDie to tell when the death clip is over and
  // the body may disappear.
  plan.chosenDeath = &chosenDie;
  plan.deathBlend = animationParameters.deathBlendingTime;
  plan.ragdollBlend = animationParameters.deathBlendingTime;
  plan.ragdollify = g.ragdollifyOnDeath;
  plan.ragdollPlaysDeathClip = g.ragdollPlayDieAnim;
  plan.ragdollTemplate = g.ragdollTemplate;
  plan.disappear = g.disappearOnDeath;
  plan.removeBodyAndSphere = true;
  plan.leaveBehind = g.leaveGoOnDeath;
  plan.leaveOffset = g.leaveGoOffset;
  plan.hitEffect = g.hitParticleFx;
  plan.bloodDecal = g.bloodDecalDead;
  platform::ObjectRef deathEffect;
  ai::finishBody(*this, body_, plan, deathEffect);
  // Handed to keepHitEffect() so that cleanUpEffects() tends it, together with an earlier hit
  // effect that has not finished yet.
  if (deathEffect) keepHitEffect(deathEffect.get());
}

// ---- authoring ---------------------------------------------------------------------------

void AdvancedAiEnemy::AddWay() {
  authoring_.addWay(*this, patrolMode == patmode::Waypoints, "You have to be in Static_Waypoints mode first!",
                    waypointsGroup);
}
void AdvancedAiEnemy::DeleteWP() {
  // In the other patrol modes this command and the three below do nothing, whereas AddWay() passes
  // the mode on with a message.
  if (patrolMode == patmode::Waypoints) authoring_.deleteLast(engine(), waypointsGroup);
}
void AdvancedAiEnemy::IniWP() {
  if (patrolMode == patmode::Waypoints) authoring_.reset(engine(), waypointsGroup);
}
void AdvancedAiEnemy::ShowHide() {
  if (patrolMode == patmode::Waypoints) showHide = !showHide;
}
void AdvancedAiEnemy::ChangeName() {
  if (patrolMode == patmode::Waypoints) authoring_.rename(engine(), waypointsGroup);
}

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiEnemy)
