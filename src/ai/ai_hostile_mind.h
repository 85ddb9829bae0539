/*
 * Runs a hostile creature through flags that several entry points share. start fills in the body,
 * clips, patrol points and rosters that the rest relies on. everyFrame then measures distances and
 * handles arrivals, hit reactions, turning, death and effects, while onVolumeStay looks for the
 * target and hands over to seen, notSeen or, for a neutral creature, patrol. Those pick a
 * destination, and the present methods match clip and sound to it. The patrol and attack switches
 * read backwards: true means free to begin, false means under way. Kind::kNpc separates the
 * aggressive creature from the monster, which also hunts allies.
 */
#pragma once
// The hostile mind's start-up, frame steps, perception, patrol and presentation. Included
// only by the .cpp files of the hostile kinds, each of which instantiates it once.

#include "ai/AdvancedAiEnemy.h"
#include "ai/ai_clips.h"
#include "ai/ai_hostile.h"
#include "ai/ai_paths.h"
#include "ai/ai_voice.h"

namespace game::ai {

// Registers the members under quoted names as fields, states and messages. Renaming a member does
// not change its quoted name. The template keyword in the calls is needed because the type of t
// depends on T.
template <class Self, class Kind>
template <class T>
void HostileMind<Self, Kind>::reflectShared(platform::TypeBuilder<T>& t) {
  using M = HostileMind;
  t.template field<General>("generalParameters", &M::generalParameters);
  t.template field<Clips>("animations", &M::animations);
  t.template field<ClipTimes>("animationParameters", &M::animationParameters);
  t.template field<Sounds>("sounds", &M::sounds);
  t.template field<Volumes>("soundsVolume", &M::soundsVolume);
  t.template field<Layers>("layers", &M::layers);
  t.template field<Melee>("meleeAttack", &M::meleeAttack);
  t.template field<Ranged>("rangedAttack", &M::rangedAttack);
  t.template field<attackM>("attackMode", &M::attackMode);
  t.template field<intelMode>("intelligenceMode", &M::intelligenceMode);
  t.template field<patmode>("patrolMode", &M::patrolMode);
  t.template field<std::string>("waypointsGroup", &M::waypointsGroup);
  t.template field<bool>("showHide", &M::showHide);
  t.template field<platform::Color>("linesColor", &M::linesColor);
  reflectMode(t);
  t.template state<Roster<AdvancedAiEnemy>>("enemies", &M::enemies);
  t.template state<std::vector<platform::ObjectRef>>("wptransforms", &M::wptransforms);
  t.template state<int>("waypointCount", &M::waypointCount);
  t.template state<float>("dist", &M::dist);
  t.template state<platform::Vec3>("lastTargetPos", &M::lastTargetPos);
  t.template state<platform::Vec3>("rPosition", &M::rPosition);
  using IntState = std::pair<const char*, int M::*>;
  using BoolState = std::pair<const char*, bool M::*>;
  // Members of one type share a loop: each entry pairs a name with a pointer to member, so
  // registering another int takes one more entry here, and another bool one in the list below.
  for (auto [name, field] : std::initializer_list<IntState>{{"chosenChase", &M::chosenChase}, {"chosenDie", &M::chosenDie},
                             {"chosenHit", &M::chosenHit}, {"chosenMelee", &M::chosenMelee},
                             {"chosenWander", &M::chosenWander}, {"reloadCount", &M::reloadCount}})
    t.template state<int>(name, field);
  for (auto [name, field] :
       std::initializer_list<BoolState>{{"isIdle", &M::isIdle}, {"isExited", &M::isExited}, {"isDetected", &M::isDetected},
        {"isHit", &M::isHit}, {"isDead", &M::isDead}, {"isretreat", &M::isretreat}, {"gosearch", &M::gosearch},
        {"cancheck", &M::cancheck}, {"onetimecheck", &M::onetimecheck}, {"alerted", &M::alerted},
        {"wanderingSwitch", &M::wanderingSwitch}, {"waypointSwitch", &M::waypointSwitch},
        {"meleeAttacksSwitch", &M::meleeAttacksSwitch}, {"rangedAttacksSwitch", &M::rangedAttacksSwitch},
        {"rotateUpdate", &M::rotateUpdate}, {"played", &M::played}, {"playedJump", &M::playedJump},
        {"startSwitch", &M::startSwitch}, {"canMesure", &M::canMesure}})
    t.template state<bool>(name, field);
  t.template state<platform::ObjectRef>("fx", &M::fx);
  t.template state<platform::ObjectRef>("hitfx", &M::hitfx);
  t.template state<platform::ObjectRef>("pro", &M::pro);
  reflectBody(t, &M::body_);
  reflectHearing(t, &M::hearing_);
  // Naming the pointer's type turns a pointer to a member of this base into one of T, a conversion
  // the language makes implicitly because T derives from this class.
  EffectWatch T::*effects = &M::effects_;
  t.state("olderHitEffects", effects, &EffectWatch::older);
  WaypointAuthoring T::*authoring = &M::authoring_;
  t.state("waypointAuthoring", authoring);

  t.message("GotHit", &M::GotHit);
  t.message("Damage", &M::Damage);
  t.message("AlertOnSight", &M::AlertOnSight);
  t.message("AlertOnHit", &M::AlertOnHit);
  t.message("AddWay", &M::AddWay);
  t.message("DeleteWP", &M::DeleteWP);
  t.message("IniWP", &M::IniWP);
  t.message("ShowHide", &M::ShowHide);
  t.message("ChangeName", &M::ChangeName);
}

// ---- small helpers -----------------------------------------------------------------------

template <class Self, class Kind>
platform::SceneObject* HostileMind<Self, Kind>::foe() const {
  // While mainTarget is clear, the ally being hunted takes the target's place. Either reference
  // can be empty, so callers must expect null.
  return mainTarget ? targetObject() : companionGo.get();
}

template <class Self, class Kind>
bool HostileMind<Self, Kind>::hitClipPlaying() const {
  // Several steps below ask this before they cross-fade to another clip, so that a flinch is not
  // cut short.
  return isPlaying(anim(), animations.gotHitAnim, chosenHit);
}

template <class Self, class Kind>
bool HostileMind<Self, Kind>::blowRunning() const {
  // Without forceMeleeConclude this is false even in mid-blow, so seen() goes on steering toward
  // the target while the clip plays.
  return meleeAttack.forceMeleeConclude && isPlaying(anim(), animations.meleeAttackAnim, chosenMelee);
}

// Warns every other living creature of the kind (and, from an aggressive one, every
// hostile monster too) within the alert distance.
template <class Self, class Kind>
void HostileMind<Self, Kind>::warnOthers(bool onSight) {
  const platform::Vec3 here = object().position();
  // The auto parameter lets one body serve both rosters, whatever creature type each of them
  // holds.
  auto warn = [&](auto& list) {
    for (auto& ref : list) {
      auto* other = ref.get();
      // Emptied references and the dead are passed over, and comparing scene objects keeps the
      // creature from warning itself.
      if (!other || &other->object() == &object() || other->dead()) continue;
      // The limit itself still counts as near: with an alertDistance of 20, a creature at 20 is
      // warned and one at 20.5 is not.
      if (glm::distance(other->object().position(), here) > navi().alertDistance) continue;
      // A sighting sends the others toward the target; a hit sends them to this creature first.
      if (onSight) other->AlertOnSight();
      else other->AlertOnHit(platform::ObjectRef(&object()));
    }
  };
  warn(enemies);
  if constexpr (Kind::kNpc) warn(aggressives);
}

template <class Self, class Kind>
Mode HostileMind<Self, Kind>::currentMode() const {
  // Copies the flags and changes none of them, so it can be called several times in a frame. The
  // switches and onetimecheck are negated because they are true at rest.
  HostileFlags f;
  f.dead = isDead;
  f.hit = isHit;
  f.turning = rotateUpdate || rotateUpdateFromDefender;
  f.retreating = isretreat;
  f.toRetreatPoint = canMesure;
  f.attacking = !meleeAttacksSwitch || !rangedAttacksSwitch;
  f.huntingAlly = goCompanion;
  f.exited = isExited;
  f.neutral = isNpc;
  f.searching = gosearch;
  f.sighted = cancheck;
  f.lookupDone = !onetimecheck;
  f.idle = isIdle;
  f.wandering = !wanderingSwitch;
  f.patrolling = !waypointSwitch;
  return hostileMode(f);
}

// ---- start-up ----------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::start() {
  platform::SceneObject& self = object();
  // The order matters: the model is found before anim() is used for the clips, and the target is
  // looked up before the awareness sphere is set up to sense it.
  findModel(self, body_, true);
  lookUpTarget(*this, generalParameters.target);

  const Navigation& n = navi();
  body_.audio = setUpAudio(self, soundsVolume._maxDistance);
  body_.sphere = setUpAwareness(self, n.goIdleRadius, generalParameters.target);
  body_.nav = setUpAgent(self, n.patrolSpeed, n.rotationSpeed, n.arrivalDistance, n.AiAcceleration);

  const ClipTimes& p = animationParameters;
  platform::Animation* a = anim();
  using platform::WrapMode;
  prepareClips(a, animations.chasingAnim, WrapMode::Loop, p.chasingAnimSpeed);
  prepareClips(a, animations.deathAnim, WrapMode::Once, p.deathAnimSpeed);
  // Once matters for this clip: endHitReaction waits until it no longer plays, so a looping flinch
  // would hold the creature in its reaction.
  prepareClips(a, animations.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
  prepareClips(a, animations.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
  prepareClip(a, animations.jumpAnim, WrapMode::Default, 1.0f);
  prepareClips(a, animations.meleeAttackAnim, WrapMode::Once, p.meleeAnimSpeed);
  prepareClip(a, animations.rangedAttackAnim, WrapMode::Once, p.rangedAnimSpeed);
  prepareClip(a, animations.reloadAnim, WrapMode::Once, p.reloadAnimSpeed);
  prepareClip(a, animations.retreatAnim, WrapMode::Loop, p.retreatAnimSpeed);
  prepareClips(a, animations.wanderingAnim, WrapMode::Loop, Kind::wanderSpeed(p));
  prepareClip(a, animations.woundedIdle, WrapMode::Loop, p.woundedAnimSpeed);

  platform::SceneObject* target = targetObject();
  // Hearing is tied to the target object itself, so it is hooked up here only if that target
  // already exists.
  if (generalParameters.canHear && target) hearing_.listenTo(*target);
  Kind::warnAboutLayers(*this, layers, target);

  if (patrolMode == patmode::Waypoints)
    if (platform::SceneObject* group = engine().find(waypointsGroup))
      for (platform::SceneObject* point : group->children()) wptransforms.emplace_back(point);

  enemies.takeFrom(engine());
  if constexpr (Kind::kNpc) aggressives.takeFrom(engine());

  // Standing idle: the agent is held as well, so that a warning or a sound that sets a
  // destination does not walk a creature that has not moved yet.
  isIdle = true;
  stopAgent();
  // The drawn index goes into a local because, unlike chosenHit or chosenDie, nothing asks later
  // which idle clip was picked.
  int idle = 0;
  crossFadeDrawn(a, engine().random(), animations.idleAnim, idle, p.idleBlendingTime);
  if (sounds.idleSfx) play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else stopLooping(audio());
  // A volume notification may follow this start before the first frame call has measured
  // the distance that hearing reads.
  if (target) dist = glm::distance(self.position(), target->position());
}

// ---- every frame -------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::everyFrame() {
  // A target handed over later is the one the awareness sphere must notice.
  if (platform::SphereCollider* s = body_.sphere.get(); s && s->sensing() != generalParameters.target)
    s->senseOnly(generalParameters.target);
  platform::SceneObject* target = targetObject();
  // The steps below work against the target, so without one the frame ends here, and arrivals,
  // death and effects wait as well.
  if (!target) return;
  General& g = generalParameters;
  const Navigation& n = navi();

  // 1. A wounded creature runs off once its hit reaction is over.
  if (g.canRetreat && g.botHealth <= g.retreatHealth && !isDead && !isHit && !isretreat) {
    // With the sphere off, onVolumeStay no longer reports the target, so seen() cannot turn the
    // retreating creature back toward it.
    if (auto* sphere = body_.sphere.get()) sphere->setEnabled(false);
    // Makes this a single event: with a retreatHealth of 20 and a health of 15, the test above
    // passes once and then fails on isretreat in later frames.
    isretreat = true;
    GoRetreat();
  }
  // 2. Crossing an off-mesh link.
  crossLink(body_, n.jumpSpeed, animations.jumpAnim, animationParameters.jumpBlendTime, sounds.jumpSfx,
            soundsVolume.jumpVolume, playedJump);
  // 3.-4. Distances (and an ally that is gone, or no longer an ally, is forgotten).
  if constexpr (!Kind::kNpc)
    if (goCompanion && (!companionGo || !allyOn(*companionGo.get()))) forgetAlly();
  const platform::Vec3 here = object().position();
  // Hearing reads this distance from the volume callback, which does not measure it again.
  dist = glm::distance(here, target->position());
  if (platform::SceneObject* ally = companionGo.get()) dist2 = glm::distance(here, ally->position());
  // 5. Arrival at a patrol point.
  if (!waypointSwitch) arrivalCheck();
  // 6.-8. Allies in view are hunted first.
  if constexpr (!Kind::kNpc) allySteps();
  // 9. A dead body that disappears goes once its clip and sounds are over.
  disappearWhenDone(*this, isDead, g.disappearOnDeath, anim(), at(animations.deathAnim, chosenDie), audio(),
                    g.disappearDelay);
  // 10. The end of a hit reaction.
  endHitReaction();
  // 11.-12. Turning toward the target after a hit, or toward a defender that struck.
  turnSteps(static_cast<float>(engine().time().deltaTime));
  // 13. Arrival at a wander point.
  if (g.botHealth > 0 && !wanderingSwitch) arrivalCheck();
  // 14. A hit that left the health below 0 kills in the next frame.
  if (g.botHealth < 0) GoDeath();
  // 15. Effects that are done go.
  effects_.tend(engine(), fx, static_cast<bool>(rangedAttack.projectileFxTemplate), hitfx,
                static_cast<bool>(g.hitParticleFx));
  // 16. Arrival at the retreat point.
  if (canMesure && !isDead && nav() && !nav()->pathPending() && arrived(nav(), n.arrivalDistance)) {
    // Cleared first so that the arrival is handled once. The test above also waits while a path is
    // pending, since the remaining distance means little until the path is there.
    canMesure = false;
    GoWounded();
  }
}

// Looks for an ally, checks that the one found is still alive, then hunts it, so an ally spotted
// in this frame is already hunted in it.
template <class Self, class Kind>
void HostileMind<Self, Kind>::allySteps() {
  spotAlly();
  if (platform::SceneObject* ally = companionGo.get()) {
    Creature* creature = creatureOn(*ally);
    // An ally object without a creature on it counts as having 0 health and is forgotten by the
    // next line.
    comHealth = creature ? creature->hitPoints() : 0.0f;
    if (comHealth <= 0) forgetAlly();
  }
  // A retreating creature may still hold an ally but does not go after it.
  if (generalParameters.botHealth > 0 && !isretreat && goCompanion) huntAlly();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::spotAlly() {
  if constexpr (!Kind::kNpc) {
    // An ally already being hunted is kept, and a layer value of 0 selects nothing, so the search
    // is skipped in both cases.
    if (generalParameters.botHealth <= 0 || goCompanion || layers.CompanionUniqueLayer == 0) return;
    const platform::Vec3 here = object().position();
    for (platform::Collider* c : viewSphere(object(), navi().viewSphereCenter, navi().viewSphereRadius,
                                            layers.CompanionUniqueLayer)) {
      platform::SceneObject& other = c->object();
      // The first ally in the order of the view query with a clear line wins, not necessarily the
      // nearest one.
      if (!allyOn(other) || !clearLine(engine(), here, other.position(), layers.viewObstructionLayer)) continue;
      goCompanion = true;
      companionGo = &other;
      // The agent keeps this wider or narrower stop for the hunt, so whatever ends the hunt has to
      // put the patrol value back.
      if (nav()) nav()->stoppingDistance = kAllyStoppingDistance;
      return;
    }
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::endHitReaction() {
  // Both the flinch and the turn must be over. turnSteps runs after this in a frame, so a turn
  // that finishes in frame 10 ends the reaction in frame 11 at the earliest.
  if (!isHit || hitClipPlaying() || rotateUpdate || isDead) return;
  isHit = false;
  // The hit interrupted whatever was under way, so both attacks and wandering are made free to
  // begin again.
  rangedAttacksSwitch = true;
  meleeAttacksSwitch = true;
  wanderingSwitch = true;
  // A smart creature goes to the last known target position. gosearch makes notSeen continue that
  // search instead of patrolling.
  if (intelligenceMode == intelMode::Smart && !isretreat) {
    setDestination(lastTargetPos);
    gosearch = true;
  }
  // Provoked for good.
  isNpc = false;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::turnSteps(float dt) {
  // Used below without a null check: everyFrame has already returned if there is no target.
  platform::SceneObject* target = targetObject();
  if (generalParameters.botHealth <= 0) return;
  const float speed = navi().lookAtSpeed;
  // turnToward moves one step and returns the angle still left, so the turn is spread over frames
  // and ends once that angle is below kFacingAngle.
  if (rotateUpdate && turnToward(object(), target->position(), speed, dt) < kFacingAngle) {
    rotateUpdate = false;
    // The aggressive creature walks on as it was.
    if constexpr (!Kind::kNpc) stopAgent();
  }
  if constexpr (!Kind::kNpc)
    if (rotateUpdateFromDefender && turnToward(object(), dPositionn, speed, dt) < kFacingAngle) {
      // This turn aims at dPositionn, a stored position, so it does not follow a defender that
      // moves on meanwhile.
      rotateUpdateFromDefender = false;
      stopAgent();
    }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::onDestroy() {
  // Nobody watches the effects once the creature has gone: they get a last moment to finish.
  effects_.release(engine(), fx, hitfx, kLeftoverEffectLife);
}

// ---- perception --------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::onVolumeStay(platform::Collider& other) {
  platform::SceneObject* target = targetObject();
  // Other colliders in the volume are ignored, and while mainTarget is clear the ally has the
  // creature's attention, so the target is not looked for.
  if (generalParameters.botHealth <= 0 || !mainTarget || !target || &other.object() != target) return;
  if (isNpc) {
    // Neutral: about its business, with no eye for the target.
    patrol();
    if (generalParameters.canHear) listenWhileNeutral();
    return;
  }
  // Silences the sound begun before the target came near, once; later calls leave the audio to the
  // present methods.
  if (startSwitch) {
    stop(audio());
    startSwitch = false;
  }
  isExited = false;

  const auto inView = viewSphere(object(), navi().viewSphereCenter, navi().viewSphereRadius, layers.targetUniqueLayer);
  // Being inside the awareness sphere is not enough: the target must also be in the view sphere,
  // and then in a clear line.
  if (inView.empty()) {
    notSeen();
    return;
  }
  for (platform::Collider* c : inView) {
    // The layer can hold objects other than the target, and those decide nothing here.
    if (&c->object() != target) continue;
    if (clearLine(engine(), object().position(), target->position(), layers.viewObstructionLayer)) seen();
    else notSeen();
    // A handler above may have killed or disarmed the creature.
    if (generalParameters.botHealth <= 0 || !mainTarget) return;
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::onVolumeLeave(platform::Collider& other) {
  // Switching the sphere off (the retreat) is not the target leaving it.
  platform::SphereCollider* sphere = body_.sphere.get();
  if (generalParameters.botHealth <= 0 || &other.object() != targetObject()) return;
  if (!sphere || !sphere->isActiveAndEnabled()) return;
  // onVolumeStay clears this again as soon as it handles the target inside the sphere.
  isExited = true;
  standIdleFromExit();
  stopAgent();
  // The agent has just been stopped, so the old wander point will not be reached; freeing the
  // switch lets patrol() draw a new one.
  wanderingSwitch = true;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::notSeen() {
  destroyPlainFx();
  // Ends attacks still waiting to land. The switches are set by hand below because a stopped
  // routine does not run on to do it.
  stopRoutines("MeleeDelay");
  stopRoutines("RangedDelay");
  // Arms the detection sound again: presentChase plays it once and clears this flag. Clearing
  // played below does the same for the alert sound in seen().
  isDetected = true;
  rangedAttacksSwitch = true;
  meleeAttacksSwitch = true;
  played = false;
  if (intelligenceMode == intelMode::Smart && !isHit) {
    // A search started by a sound, a warning or a hit comes before the memory of a sighting, and
    // it already has its destination.
    if (gosearch) {
      searchStep();
      return;
    }
    if (cancheck) {
      // Runs in the first call after sight is lost: the target's position at that moment becomes
      // the destination, and later calls only walk on. seen() sets the flag again.
      if (onetimecheck) {
        onetimecheck = false;
        setDestination(targetObject()->position());
      }
      searchStep();
      return;
    }
  }
  patrol();
  if (generalParameters.canHear) listen();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::patrol() {
  switch (patrolMode) {
    case patmode::In_Place: goIdle(); break;
    case patmode::Waypoints:
      // Called again and again while the target is near, so a walk begins only when the switch is
      // free; otherwise each call would set the same walk going anew.
      if (waypointSwitch && !hitClipPlaying()) {
        setSpeed(navi().patrolSpeed);
        walkToPatrolPoint();
      }
      break;
    case patmode::Dynamic_Wandering:
      if (wanderingSwitch && !hitClipPlaying()) {
        setSpeed(navi().patrolSpeed);
        wander();
      }
      break;
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::seen() {
  platform::SceneObject* target = targetObject();
  // Ends any search. Freeing both patrol switches also keeps everyFrame from treating an arrival
  // during the chase as the end of a patrol leg.
  gosearch = false;
  isIdle = false;
  waypointSwitch = true;
  wanderingSwitch = true;
  cancheck = true;
  onetimecheck = true;
  // The aggressive creature walks on to the point it was heading for once sight is lost.
  if constexpr (!Kind::kNpc) waypointCount = 0;
  // A pause left running would stop the audio when its wait ended, cutting into the chase sound.
  stopRoutines("IdleInWandering");
  // The aggressive creature's alert sound does not wait for canAlert; the monster's does.
  if ((Kind::kNpc || generalParameters.canAlert) && !played && sounds.alertSfx) {
    oneShot(audio(), sounds.alertSfx, alertVolume());
    played = true;
  }
  if (generalParameters.canAlert) warnOthers(true);
  // A flinch, or a blow that must be finished, keeps the old destination instead of following the
  // target.
  if (!isHit && !blowRunning()) setDestination(target->position());
  // The speed is left alone on an off-mesh link, where crossLink handles the jump.
  if (!onLink()) setSpeed(navi().chasingSpeed);
  fight(*target);
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::listen() {
  platform::SceneObject* target = targetObject();
  if (!hearing_.hears(dist, navi().hearingDistance)) return;
  // Remembers where the sound came from, so the search goes to that spot even if the target moves
  // on quietly.
  lastTargetPos = target->position();
  setDestination(lastTargetPos);
  gosearch = true;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::listenWhileNeutral() {
  // A neutral creature only turns its head to a sound while standing; it gets no destination and
  // starts no search.
  if (!isIdle || !hearing_.hears(dist, navi().hearingDistance)) return;
  turnToward(object(), targetObject()->position(), navi().lookAtSpeed, static_cast<float>(engine().time().deltaTime));
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::searchStep() {
  resumeAgent();
  setSpeed(navi().chasingSpeed);
  presentChase();
  platform::NavAgent* agent = nav();
  // Without a path there is no arrival to judge, so the search simply goes on in the next call.
  if (!agent || !agent->hasPath() || !arrived(agent, navi().arrivalDistance)) return;
  // After a warning about a hit the search has two legs: first to the creature that was hit, then
  // to where the target is on arrival there. The second arrival ends it.
  if (alerted) {
    alerted = false;
    lastTargetPos = targetObject()->position();
    setDestination(lastTargetPos);
  } else {
    // With both flags clear, the next notSeen() falls through to patrol().
    cancheck = false;
    gosearch = false;
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::AlertOnSight() {
  isNpc = false;
  platform::SceneObject* target = targetObject();
  // A creature in mid-flinch stays where it is, but it has already stopped being neutral.
  if (!target || hitClipPlaying()) return;
  lastTargetPos = target->position();
  setDestination(lastTargetPos);
  gosearch = true;
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::AlertOnHit(platform::ObjectRef hitenemy) {
  isNpc = false;
  platform::SceneObject* other = hitenemy.get();
  if (!other) return;
  // The position of the creature that was hit stands in for the target's until searchStep reaches
  // it and, seeing alerted, replaces it.
  lastTargetPos = other->position();
  setDestination(lastTargetPos);
  gosearch = true;
  alerted = true;
}

// ---- patrol ------------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::goIdle() {
  // Patrolling in place comes here on every call, so without this the idle clip would be drawn
  // afresh each time.
  if (isIdle) return;
  isIdle = true;
  // The monster is not halted on an off-mesh link, where it would be left standing in
  // mid-crossing.
  if (Kind::kNpc || !onLink()) stopAgent();
  // The aggressive creature does not cut a flinch or a shot short for its idle clip.
  if (!Kind::kNpc || (!hitClipPlaying() && !isPlaying(anim(), animations.rangedAttackAnim))) {
    int idle = 0;
    crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (sounds.idleSfx) playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
  else stopLooping(audio());
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::wander() {
  // Taken before the draw and given back if no point is found; on success it stays clear until
  // IdleInWandering frees it.
  wanderingSwitch = false;
  const auto point = drawWanderPoint(engine(), object().position(), navi().wanderingRadius);
  if (!point) {
    // Nowhere to go this time: it stands, and draws again at the next patrol step.
    wanderingSwitch = true;
    return;
  }
  if constexpr (Kind::kNpc) isIdle = false;
  rPosition = *point;
  setDestination(*point);
  resumeAgent();
  presentWandering();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::walkToPatrolPoint() {
  // Returns before the switch is taken, so a creature without points is not marked as walking.
  if (wptransforms.empty()) return;
  waypointSwitch = false;
  // The cast turns a negative count into a huge one, so one test sends both -1 and, with 4 points,
  // 4 back to 0.
  if (static_cast<size_t>(waypointCount) >= wptransforms.size()) waypointCount = 0;
  if (platform::SceneObject* point = wptransforms[static_cast<size_t>(waypointCount)].get())
    setDestination(point->position());
  resumeAgent();
  presentWandering();
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::arrivalCheck() {
  // The switch stays clear during the pause, so each further frame at the point starts another
  // pause; the one started first sets the length.
  if (arrived(nav(), navi().arrivalDistance)) startRoutine(IdleInWandering(), "IdleInWandering");
}

// Unlike goIdle, this neither reads nor sets isIdle and cross-fades whatever clip is playing.
template <class Self, class Kind>
void HostileMind<Self, Kind>::standIdleFromExit() {
  int idle = 0;
  crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  if (sounds.idleSfx) play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else stop(audio());
}

template <class Self, class Kind>
platform::Routine HostileMind<Self, Kind>::IdleInWandering() {
  // With an interval of 0 or less the pause leaves the audio alone, both before and after the
  // wait.
  const float interval = navi().wanderingIdleInterval;
  isIdle = true;
  if (!hitClipPlaying() && !isPlaying(anim(), animations.rangedAttackAnim)) {
    int idle = 0;
    crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (interval > 0) {
    if (sounds.idleSfx) playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
    else stopLooping(audio());
  }
  // seen() can stop the routine by name during this wait, and then nothing below runs.
  co_await platform::wait(interval);
  if (interval > 0) stop(audio());
  wanderingSwitch = true;
  if (!waypointSwitch) {
    // Moves on to the next point and wraps: with 4 points, 3 becomes (3 + 1) % 4 = 0. The empty
    // case is split off because a remainder by 0 is undefined.
    waypointCount = wptransforms.empty() ? 0 : (waypointCount + 1) % static_cast<int>(wptransforms.size());
    waypointSwitch = true;
  }
  // The first pause to end ends every other one started while the creature stood here.
  stopRoutines("IdleInWandering");
}

// ---- presentation ------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::presentChase() {
  if (!animations.chasingAnim.empty() && !onLink() && !hitClipPlaying())
    crossFadeDrawn(anim(), engine().random(), animations.chasingAnim, chosenChase,
                   animationParameters.chaseBlendingTime);
  // Past this point only sounds are chosen. A retreating creature gets its own from
  // presentRetreat, which may have called this just for the clip.
  if (isretreat) return;
  platform::AudioSource* source = audio();
  if (clipIs(source, sounds.wanderingSfx)) stopLooping(source);
  if (sounds.chasingSfx) {
    // A source that is still playing is left alone, so repeated calls do not restart the chase
    // sound.
    if (!isPlaying(source) && !isHit && !playedJump) play(source, sounds.chasingSfx, soundsVolume.chaseVolume, true);
  } else if (!sounds.detectionSfx) {
    stopLooping(source);
  }
  // Plays once per loss of sight, because notSeen() is what sets isDetected again.
  if (isDetected && sounds.detectionSfx && !isHit) {
    oneShot(source, sounds.detectionSfx, soundsVolume.detectionVolume);
    isDetected = false;
  }
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::presentWandering() {
  crossFadeDrawn(anim(), engine().random(), animations.wanderingAnim, chosenWander,
                 animationParameters.wanderBlendingTime);
  platform::AudioSource* source = audio();
  if (!sounds.wanderingSfx) {
    stop(source);
    return;
  }
  // The chase sound has to stop first, or the next line would find the source busy and the
  // wandering sound would not start.
  if (clipIs(source, sounds.chasingSfx)) stop(source);
  if (!isPlaying(source) && !playedJump) play(source, sounds.wanderingSfx, soundsVolume.wanderingVolume, true);
}

template <class Self, class Kind>
void HostileMind<Self, Kind>::presentRetreat() {
  // Without a retreat clip the chase clips are used; with isretreat set, presentChase returns
  // before touching the sound.
  if (!animations.retreatAnim) presentChase();
  else if (!onLink() && !hitClipPlaying())
    crossFade(anim(), animations.retreatAnim, animationParameters.retreatBlendingTime);
  platform::AudioSource* source = audio();
  if (clipIs(source, sounds.wanderingSfx)) stopLooping(source);
  // Falls back to the chase sound, and the volume is picked by the same test so that the two stay
  // matched.
  const Sound& sound = sounds.retreatSfx ? sounds.retreatSfx : sounds.chasingSfx;
  const float volume = sounds.retreatSfx ? soundsVolume.retreatVolume : soundsVolume.chaseVolume;
  if (!sound) {
    if (!sounds.detectionSfx) stopLooping(source);
    return;
  }
  if (!isPlaying(source) && !isHit && !playedJump) play(source, sound, volume, true);
}

// ---- authoring ---------------------------------------------------------------------------

template <class Self, class Kind>
void HostileMind<Self, Kind>::AddWay() {
  // The mode test is passed along with a warning text instead of being made here, whereas the
  // other authoring messages do nothing outside Waypoints mode.
  authoring_.addWay(*this, patrolMode == patmode::Waypoints, Kind::kWaypointsModeWarning, waypointsGroup);
}
template <class Self, class Kind>
void HostileMind<Self, Kind>::DeleteWP() {
  if (patrolMode == patmode::Waypoints) authoring_.deleteLast(engine(), waypointsGroup);
}
template <class Self, class Kind>
void HostileMind<Self, Kind>::IniWP() {
  if (patrolMode == patmode::Waypoints) authoring_.reset(engine(), waypointsGroup);
}
template <class Self, class Kind>
void HostileMind<Self, Kind>::ShowHide() {
  if (patrolMode == patmode::Waypoints) showHide = !showHide;
}
template <class Self, class Kind>
void HostileMind<Self, Kind>::ChangeName() {
  if (patrolMode == patmode::Waypoints) authoring_.rename(engine(), waypointsGroup);
}

}  // namespace game::ai
