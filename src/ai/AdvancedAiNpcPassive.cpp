/*
 * Runs a harmless creature as a set of flags shared by two engine calls. everyFrame handles
 * flight, turning, arrival and death, while onVolumeStay chooses standing or wandering as long as
 * the target is inside the awareness sphere. wanderingSwitch is true when a new wander point may
 * be drawn, fleeSwitch holds off standing and wandering, and canMesure says that a flight point is
 * set and arrival can be tested. GotHit takes off health and starts the hit clip, whose end
 * everyFrame picks up. start has to fill body_ first, because movement, clips and sounds go
 * through it.
 */
#include "ai/AdvancedAiNpcPassive.h"

#include "ai/ai_clips.h"
#include "ai/ai_paths.h"
#include "ai/ai_voice.h"

namespace game {

using platform::Vec3;

std::vector<std::pair<const char*, AdvancedAiNpcPassive::patmode>> enumValues(AdvancedAiNpcPassive::patmode*) {
  using E = AdvancedAiNpcPassive::patmode;
  return {{"In_Place", E::In_Place}, {"Dynamic_Wandering", E::Dynamic_Wandering}};
}
std::vector<std::pair<const char*, AdvancedAiNpcPassive::fleem>> enumValues(AdvancedAiNpcPassive::fleem*) {
  using E = AdvancedAiNpcPassive::fleem;
  return {{"On_Sight", E::On_Sight}, {"On_Hit", E::On_Hit}, {"Both", E::Both}};
}

void AdvancedAiNpcPassive::reflect(platform::TypeBuilder<AdvancedAiNpcPassive>& t) {
  using P = AdvancedAiNpcPassive;
  t.field("generalParameters", &P::generalParameters);
  t.field("navigationParameters", &P::navigationParameters);
  t.field("animations", &P::animations);
  t.field("animationParameters", &P::animationParameters);
  t.field("sounds", &P::sounds);
  t.field("soundsVolume", &P::soundsVolume);
  t.field("patrolMode", &P::patrolMode);
  t.field("fleeMode", &P::fleeMode);
  reflectMode(t);

  t.state("dist", &P::dist);
  t.state("rPosition", &P::rPosition);
  t.state("chosenDeath", &P::chosenDeath);
  t.state("chosenHit", &P::chosenHit);
  for (auto [name, field] : std::initializer_list<std::pair<const char*, bool P::*>>{
           {"isIdle", &P::isIdle}, {"isHit", &P::isHit}, {"isDead", &P::isDead}, {"fleeSwitch", &P::fleeSwitch},
           {"canMesure", &P::canMesure}, {"wanderingSwitch", &P::wanderingSwitch}, {"rotateUpdate", &P::rotateUpdate},
           {"startSwitch", &P::startSwitch}})
    t.state(name, field);
  t.state("hitfx", &P::hitfx);
  ai::reflectBody(t, &P::body_);
  ai::reflectHearing(t, &P::hearing_);
  t.state("olderHitEffects", &P::effects_, &ai::EffectWatch::older);

  t.message("GotHit", &P::GotHit);
  t.message("Damage", &P::Damage);
}

// Asks about the clip GotHit drew last, whose index is kept in chosenHit. Wandering, idling and
// flight check this so that their own clips do not cut the reaction short.
bool AdvancedAiNpcPassive::hitClipPlaying() const { return ai::isPlaying(anim(), animations.gotHitAnim, chosenHit); }

ai::Mode AdvancedAiNpcPassive::currentMode() const {
  // wanderingSwitch is passed inverted: it is false from the moment a point is drawn until the
  // pause at that point ends, so the pause still counts as wandering here.
  return ai::passiveMode({.dead = isDead, .hit = isHit, .turning = rotateUpdate, .fleeing = fleeSwitch,
                          .wandering = !wanderingSwitch});
}

// ---- start-up ----------------------------------------------------------------------------

void AdvancedAiNpcPassive::start() {
  platform::SceneObject& self = object();
  ai::findModel(self, body_, true);
  // The target is looked up before the hearing and the first distance below, which both read it.
  ai::lookUpTarget(*this, generalParameters.target);
  const navigati& n = navigationParameters;
  body_.audio = ai::setUpAudio(self, soundsVolume._maxDistance);
  body_.sphere = ai::setUpAwareness(self, n.goIdleRadius);
  body_.nav = ai::setUpAgent(self, n.wanderingSpeed, n.rotationSpeed, n.arrivalDistance, n.AiAcceleration);

  const animparami& p = animationParameters;
  platform::Animation* a = anim();
  using platform::WrapMode;
  ai::prepareClips(a, animations.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
  ai::prepareClips(a, animations.wanderingAnim, WrapMode::Loop, p.wanderingAnimSpeed);
  ai::prepareClips(a, animations.fleeAnim, WrapMode::Loop, p.fleeAnimSpeed);
  // Hit and death clips play once because their end drives the logic: a looping hit clip would
  // keep hitClipPlaying() true, and step 4 of everyFrame would never begin the turn.
  ai::prepareClips(a, animations.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
  ai::prepareClips(a, animations.deathAnim, WrapMode::Once, p.deathAnimSpeed);

  if (platform::SceneObject* target = targetObject(); target && generalParameters.canHear) hearing_.listenTo(*target);

  isIdle = true;
  // The drawn index is thrown away, unlike chosenHit and chosenDeath, since nothing waits for an
  // idle clip to end.
  int idle = 0;
  ai::crossFadeDrawn(a, engine().random(), animations.idleAnim, idle, p.idleBlendingTime);
  if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stopLooping(audio());
  // A volume notification may follow this start before the first frame call has measured
  // the distance that hearing reads.
  if (platform::SceneObject* target = targetObject()) dist = glm::distance(object().position(), target->position());
}

// ---- every frame -------------------------------------------------------------------------

void AdvancedAiNpcPassive::everyFrame() {
  platform::SceneObject* target = targetObject();
  if (!target) return;
  generaling& g = generalParameters;
  const navigati& n = navigationParameters;
  platform::NavAgent* nav = body_.agent();

  // 1. Distance.
  dist = glm::distance(object().position(), target->position());
  // 2. The player ahead sends it running. A dead body runs nowhere.
  if (g.botHealth > 0 && !fleeSwitch && fleesOnSight() && targetAhead()) {
    // Raised before flee(), which lowers it again when it finds no reachable point. The next frame
    // can then try once more if the target is still ahead.
    fleeSwitch = true;
    body_.setSpeed(n.fleeSpeed);
    flee();
  }
  // 3. A dead body that disappears goes once its clip and sounds are over.
  ai::disappearWhenDone(*this, isDead, g.disappearOnDeath, anim(), ai::at(animations.deathAnim, chosenDeath), audio(),
                        g.disappearDelay);
  // 4. The end of a hit reaction: it turns toward the player, then perhaps runs.
  if (g.botHealth > 0 && isHit && !hitClipPlaying()) {
    // Cleared at once so that the end of one reaction is handled a single time.
    isHit = false;
    // goIdle() skips its fade while the hit clip runs but still marks the creature idle. Clearing
    // the mark lets the next goIdle() show the idle clip.
    isIdle = false;
    // Set before the turn, not after it: during the turn it keeps onVolumeStay from starting a
    // walk and step 2 from starting a flight of its own. canMesure waits for flee(), which sets
    // the point to run to.
    if (fleesOnHit()) fleeSwitch = true;
    rotateUpdate = true;
  }
  // 5. Turning.
  if (g.botHealth > 0 && rotateUpdate &&
      ai::turnToward(object(), target->position(), n.lookAtSpeed, static_cast<float>(engine().time().deltaTime)) <
          kFacingAngle) {
    // turnToward is called once a frame until the angle it returns is under kFacingAngle. A result
    // of 30 leaves rotateUpdate set for another frame; 24 ends the turn and lets the flight or the
    // wandering go on.
    rotateUpdate = false;
    if (fleesOnHit()) {
      body_.setSpeed(n.fleeSpeed);
      flee();
    } else {
      // The hit stopped it short of its wander point, which it would never reach now.
      wanderingSwitch = true;
    }
  }
  // 6. Arrival at a wander point.
  if (g.botHealth > 0 && !wanderingSwitch && !fleeSwitch && ai::arrived(nav, n.arrivalDistance))
    startRoutine(IdleInWandering(), "IdleInWandering");
  // 7. The end of a flight.
  if (canMesure && nav && !nav->pathPending() && ai::arrived(nav, n.arrivalDistance)) {
    // A path still being computed does not count as arrival, as its distance is not known yet.
    // Clearing canMesure stops the test until the next flee(), and the two switches hand the
    // creature back to onVolumeStay.
    canMesure = false;
    fleeSwitch = false;
    wanderingSwitch = true;
  }
  // 8. A hit that left the health below 0 kills in the next frame.
  if (g.botHealth < 0) die();
  // 9. Hit effects that are done go.
  effects_.tend(engine(), {}, false, hitfx, static_cast<bool>(g.hitParticleFx));
}

void AdvancedAiNpcPassive::onDestroy() { effects_.release(engine(), {}, hitfx, kLeftoverEffectLife); }

// Any collider of the target inside the sphere of viewSphereRadius centred that far ahead;
// walls do not hide it.
bool AdvancedAiNpcPassive::targetAhead() const {
  // With a radius of 5 the centre lies 5 ahead, so the sphere reaches from the creature itself to
  // 10 ahead and leaves out what is behind it. The mask ~0u takes in every layer; the target is
  // picked out by identity instead.
  const float r = navigationParameters.viewSphereRadius;
  const platform::SceneObject* target = targetObject();
  for (platform::Collider* c : ai::viewSphere(object(), Vec3(0, 0, r), r, ~0u))
    if (&c->object() == target) return true;
  return false;
}

// ---- while the player is near ------------------------------------------------------------

void AdvancedAiNpcPassive::onVolumeStay(platform::Collider& other) {
  platform::SceneObject* target = targetObject();
  // A creature in flight is left alone here, so neither goIdle() nor wander() can replace its
  // destination.
  if (generalParameters.botHealth <= 0 || !target || &other.object() != target || fleeSwitch) return;
  // On the target's first stay the sound begun by start() is stopped, so that playUnlessPlaying
  // does not find the source still busy with it.
  if (startSwitch) {
    ai::stop(audio());
    startSwitch = false;
  }
  // goIdle() returns early when already idle, so it can be called on every stay. wander() waits
  // for the hit clip, since it would set the stopped agent moving again in the middle of the
  // reaction.
  if (patrolMode == patmode::In_Place) goIdle();
  else if (wanderingSwitch && !hitClipPlaying()) wander();
  // Only a standing creature turns toward a noise; a walking one would be pulled off its heading.
  // dist was measured by the last everyFrame or by start.
  if (generalParameters.canHear && isIdle && hearing_.hears(dist, navigationParameters.hearingDistance))
    ai::turnToward(object(), target->position(), navigationParameters.lookAtSpeed,
                   static_cast<float>(engine().time().deltaTime));
}

void AdvancedAiNpcPassive::onVolumeLeave(platform::Collider& other) {
  platform::SceneObject* target = targetObject();
  if (generalParameters.botHealth <= 0 || !target || &other.object() != target) return;
  standIdleFromExit();
  body_.stopAgent();
  // The walk was cut off by stopping the agent, so the old point is given up and a new one is
  // drawn when the target comes back.
  wanderingSwitch = true;
  // A flight the player no longer sees is over: stopped short of its point it would never
  // arrive, and the creature would stay in flight for good, blind to the player.
  fleeSwitch = false;
  canMesure = false;
}

// Unlike goIdle(), this does not return early when already idle, and it fades to the idle clip
// even over a hit clip.
void AdvancedAiNpcPassive::standIdleFromExit() {
  isIdle = true;
  int idle = 0;
  ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  if (sounds.idleSfx) ai::play(audio(), sounds.idleSfx, soundsVolume.idleVolume, true);
  else ai::stop(audio());
}

void AdvancedAiNpcPassive::goIdle() {
  // Lets the fade and the sound start only on the change to standing. Code that makes the creature
  // move has to clear isIdle, or the idle clip would not come back afterwards.
  if (isIdle) return;
  isIdle = true;
  body_.stopAgent();
  if (!hitClipPlaying()) {
    int idle = 0;
    ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
  else ai::stopLooping(audio());
}

void AdvancedAiNpcPassive::wander() {
  // Lowered first so that the following stays do not draw another point while this walk lasts. It
  // goes up again when the pause at the point ends, a turn without flight finishes, a flight ends
  // or the target leaves.
  wanderingSwitch = false;
  isIdle = false;
  // Set for each walk, because an earlier flight leaves the agent at fleeSpeed.
  body_.setSpeed(navigationParameters.wanderingSpeed);
  const auto point = ai::drawWanderPoint(engine(), object().position(), navigationParameters.wanderingRadius);
  if (!point) {
    // Nowhere to go this time: it stands, and draws again at the next step.
    wanderingSwitch = true;
    return;
  }
  rPosition = *point;
  body_.setDestination(*point);
  // Resumed only after the new destination is in place, so the agent does not set off toward the
  // previous one.
  body_.resumeAgent();
  int drawn = 0;
  ai::crossFadeDrawn(anim(), engine().random(), animations.wanderingAnim, drawn, animationParameters.wanderBlendingTime);
  if (sounds.wanderingSfx) ai::playUnlessPlaying(audio(), sounds.wanderingSfx, soundsVolume.wanderingVolume, true);
  else ai::stop(audio());
}

// The pause at a wander point. wanderingSwitch stays false throughout, which keeps onVolumeStay
// from drawing the next point, while isIdle lets the creature turn toward noises.
platform::Routine AdvancedAiNpcPassive::IdleInWandering() {
  const float interval = navigationParameters.wanderingIdleInterval;
  isIdle = true;
  if (!hitClipPlaying()) {
    int idle = 0;
    ai::crossFadeDrawn(anim(), engine().random(), animations.idleAnim, idle, animationParameters.idleBlendingTime);
  }
  // An interval of 0 leaves the sound alone, since there is no pause to fill.
  if (interval > 0) {
    if (sounds.idleSfx) ai::playUnlessPlaying(audio(), sounds.idleSfx, soundsVolume.idleVolume, false);
    else ai::stopLooping(audio());
  }
  co_await platform::wait(interval);
  if (interval > 0) ai::stop(audio());
  isIdle = false;
  wanderingSwitch = true;
  // Step 6 of everyFrame can start this routine again while the pause lasts, as its condition
  // still holds. Stopping them by name keeps a later one from raising wanderingSwitch in the
  // middle of the next walk.
  stopRoutines("IdleInWandering");
}

// ---- flight ------------------------------------------------------------------------------

void AdvancedAiNpcPassive::flee() {
  // Both callers set fleeSpeed beforehand. At most kMaxFleeDraws, 32, draws are made, so a
  // creature that is boxed in cannot hold up the frame.
  const auto point = ai::drawFlightPoint(object(), navigationParameters.fleeDistance, rPosition, kMaxFleeDraws);
  if (!point) {
    // Nowhere to run: it stands where it is, and may try again.
    fleeSwitch = false;
    body_.stopAgent();
    goIdle();
    return;
  }
  // Running is not standing: once there, going idle shows it again.
  isIdle = false;
  body_.setDestination(*point);
  body_.resumeAgent();
  // Raised only once the destination is set; otherwise step 7 could take standing at an old point
  // for the end of the flight.
  canMesure = true;
  presentFlight();
}

void AdvancedAiNpcPassive::presentFlight() {
  // With no flee clips, or during a hit clip, the current clip stays on; the sound changes either
  // way.
  if (!animations.fleeAnim.empty() && !hitClipPlaying()) {
    int drawn = 0;
    ai::crossFadeDrawn(anim(), engine().random(), animations.fleeAnim, drawn, animationParameters.fleeBlendingTime);
  }
  if (sounds.fleeSfx) ai::playUnlessPlaying(audio(), sounds.fleeSfx, soundsVolume.fleeVolume, true);
  else ai::stop(audio());
}

// ---- hits and death ----------------------------------------------------------------------

void AdvancedAiNpcPassive::Damage(float amount) { GotHit(amount); }

void AdvancedAiNpcPassive::GotHit(float amount) {
  generaling& g = generalParameters;
  // A dead creature takes no more hits. Nor does one whose health is already below 0 and that dies
  // in the next frame.
  if (g.botHealth > 0) {
    isHit = true;
    isIdle = false;
    body_.stopAgent();
    g.botHealth -= amount;
    ai::crossFadeDrawn(anim(), engine().random(), animations.gotHitAnim, chosenHit, animationParameters.gotHitBlendTime);
    // Only an exact 0 kills here. From 30 health, a hit of 30 leaves 0 and die() runs now; a hit
    // of 50 leaves -20, and step 8 of everyFrame calls it.
    if (g.botHealth == 0) die();
  }
  // Checked again after the subtraction, so the hit sound and effect belong to survivors only.
  if (g.botHealth > 0) {
    ai::stopLooping(audio());
    ai::oneShot(audio(), sounds.gotHitSfx, soundsVolume.gotHitVolume);
    // Cancels a pause at a wander point, which would otherwise wake during the reaction and mark
    // the creature as free to wander.
    if (!wanderingSwitch) stopRoutines("IdleInWandering");
    if (g.hitParticleFx) effects_.keep(hitfx, ai::spawnHitEffect(object(), g.hitParticleFx, body_.agent()));
  }
}

void AdvancedAiNpcPassive::die() {
  generaling& g = generalParameters;
  isIdle = false;
  // Brings a negative health up to 0, so step 8, which tests for less than 0, does not run the
  // death again on the next frame.
  g.botHealth = 0;
  ai::deathSound(object(), audio(), sounds.dieSfx, soundsVolume.dieVolume);
  isDead = true;
  body_.stopAgent();
  // A turn begun by an earlier hit is dropped.
  rotateUpdate = false;

  // The plan receives the address of chosenDeath so that step 3 can wait for the very clip that
  // was drawn. What finishBody returns is kept along with the hit effects.
  effects_.keep(hitfx, ai::finishBody(*this, body_,
                                      ai::deathPlanOf(g, animations.deathAnim, &chosenDeath,
                                                      animationParameters.deathBlendingTime, kRagdollBlend)));
}

}  // namespace game

COGMARCH_REGISTER(game::AdvancedAiNpcPassive)
