/*
 * Runs the spider's chase and its fuse. Each frame everyFrame steers towards or holds off from the
 * player, moves proximityLevel up or down, and either calls Explode or goes on to the sight check
 * and blinkStep. The pursuit timestamps decide how long the spider pauses, whether the player
 * counts as recently seen and when the track is lost, so onEnable restarts them all together.
 * proximityLevel also sets the blink rate.
 */
#include "robots/SpiderAttackMoveController.h"

#include "platform/physics/physics.h"
#include "robots/AI.h"
#include "robots/Health.h"
#include "robots/cache/Spawner.h"

namespace game {

using platform::Vec3;

void SpiderAttackMoveController::reflect(platform::TypeBuilder<SpiderAttackMoveController>& t) {
  t.field("motor", &SpiderAttackMoveController::motor);
  t.field("targetDistanceMin", &SpiderAttackMoveController::targetDistanceMin);
  t.field("targetDistanceMax", &SpiderAttackMoveController::targetDistanceMax);
  t.field("proximityDistance", &SpiderAttackMoveController::proximityDistance);
  t.field("damageRadius", &SpiderAttackMoveController::damageRadius);
  t.field("proximityBuildupTime", &SpiderAttackMoveController::proximityBuildupTime);
  t.field("proximityOfNoReturn", &SpiderAttackMoveController::proximityOfNoReturn);
  t.field("damageAmount", &SpiderAttackMoveController::damageAmount);
  t.field("proximityRenderer", &SpiderAttackMoveController::proximityRenderer);
  t.field("audioSource", &SpiderAttackMoveController::audioSource);
  t.field("blinkComponents", &SpiderAttackMoveController::blinkComponents);
  t.field("blinkPlane", &SpiderAttackMoveController::blinkPlane);
  t.field("intentionalExplosion", &SpiderAttackMoveController::intentionalExplosion);
  t.field("animationBehaviour", &SpiderAttackMoveController::animationBehaviour);
  t.state("character", &SpiderAttackMoveController::character);
  t.state("player", &SpiderAttackMoveController::player);
  t.state("pursuit", &SpiderAttackMoveController::pursuit);
  t.state("proximityLevel", &SpiderAttackMoveController::proximityLevel);
  t.state("lastBlinkTime", &SpiderAttackMoveController::lastBlinkTime);
}

AI* SpiderAttackMoveController::ai() const { return findSiblingAI(*this); }

void SpiderAttackMoveController::onCreate() {
  character = platform::ObjectRef(motor ? &motor->object() : &object());
  player = platform::ObjectRef(engine().findWithTag("Player"));
  // Blink components set by hand win; otherwise all below the character's root are collected,
  // inactive ones included.
  if (blinkComponents.empty())
    for (auto* b : character->root().getComponentsInChildren<SelfIlluminationBlink>(true)) blinkComponents.emplace_back(b);
}

void SpiderAttackMoveController::onEnable() {
  const float now = static_cast<float>(engine().time().time);
  pursuit.inRange = false;
  // Old timestamps would skip the notice pause and could count as a lost track at once.
  pursuit.nextRaycastTime = pursuit.lastRaycastSuccessfulTime = pursuit.noticeTime = now;
  switchBehaviour(animationBehaviour, true);
  setBlinkPlane(false);
}

void SpiderAttackMoveController::onDisable() {
  setProximityColor(platform::Color(1, 1, 1, 1), true);
  setBlinkPlane(false);
}

void SpiderAttackMoveController::setBlinkPlane(bool on) {
  if (platform::Component* plane = blinkPlane.get())
    if (auto* r = plane->object().getComponent<platform::RendererComponent>()) r->setEnabled(on);
}

// reportMissing is set only when switching off; blinkStep passes false, so a missing renderer
// doesn't fill the log frame after frame.
void SpiderAttackMoveController::setProximityColor(platform::Color c, bool reportMissing) {
  platform::RendererComponent* r = proximityRenderer.get();
  if (!r) {
    if (reportMissing) engine().log().error("proximityRenderer is null", platform::ObjectRef(&object()));
    return;
  }
  auto m = r->material();
  if (!m) {
    if (reportMissing) engine().log().error("proximityRenderer.material is null", platform::ObjectRef(&object()));
    return;
  }
  m->setColor(c);
}

void SpiderAttackMoveController::everyFrame() {
  platform::SceneObject* p = player.get();
  platform::SceneObject* self = character.get();
  MovementMotor* m = motor.get();
  if (!p || !self || !m) return;
  const float now = static_cast<float>(engine().time().time);
  const float dt = engine().time().deltaTime;
  if (now < pursuit.noticeTime + kNoticePause) {
    m->movementDirection = Vec3(0.0f);
    return;
  }
  float dist = 0;
  Vec3 u = flatDirection(self->position(), p->position(), dist);
  m->movementDirection = pursuit.approach(dist, targetDistanceMin, targetDistanceMax) ? u : Vec3(0.0f);

  // The fuse fills in proximityBuildupTime seconds: with 2 s and a 0.02 s frame the step is 0.01.
  const float rate = dt / proximityBuildupTime;
  // A player out of range or unseen for a second lets the fuse drain at the same rate, but only up
  // to proximityOfNoReturn. With the default 0.6, a level of 0.5 sinks while 0.7 keeps rising.
  if (dist < proximityDistance && now - pursuit.lastRaycastSuccessfulTime < 1) proximityLevel += rate;
  else proximityLevel += proximityLevel > proximityOfNoReturn ? rate : -rate;
  proximityLevel = platform::clamp01(proximityLevel);
  if (proximityLevel >= 1) {
    Explode();
    // Explode has given the character up, so nothing more may run this frame.
    return;
  }

  bool seen = false;
  AI* sight = ai();
  // lookDue comes first because it fills in seen, which the rest of the condition reads.
  if (pursuit.lookDue(now, sight, seen) && !seen && now - pursuit.lastRaycastSuccessfulTime > kLoseTrackAfter && sight)
    sight->OnLostTrack();
  blinkStep(now);
}

void SpiderAttackMoveController::blinkStep(float now) {
  // From 2 blinks a second on a cold fuse to 15 on a full one; at level 0.5 it is 8.5, one about
  // every 0.12 s.
  float rate = 2 + 13 * proximityLevel;
  if (now - lastBlinkTime > 1 / rate) {
    lastBlinkTime = now;
    setProximityColor(platform::Color(1, 0, 0, 1), false);
    if (platform::AudioSource* audio = audioSource.get(); audio && audio->enabled()) audio->play();
    for (auto& b : blinkComponents)
      if (SelfIlluminationBlink* blink = b.get()) blink->Blink();
    // The plane toggles once per blink, so a full on and off cycle takes two blinks.
    if (platform::Component* plane = blinkPlane.get())
      if (auto* r = plane->object().getComponent<platform::RendererComponent>()) r->setEnabled(!r->enabled());
  }
  // The flash is shorter than the quickest blink interval of about 0.067 s, so white always gets
  // its turn.
  if (now - lastBlinkTime > kFlashSeconds) setProximityColor(platform::Color(1, 1, 1, 1), false);
}

void SpiderAttackMoveController::Explode() {
  platform::SceneObject* self = character.get();
  if (!self) return;
  if (platform::SceneObject* p = player.get()) {
    float d = glm::distance(p->position(), self->position());
    // Damage falls off linearly inside damageRadius: with the defaults, a player 2 units away
    // takes (1 - 2/5) * 30 = 18.
    if (auto* h = p->getComponent<Health>())
      h->OnDamage((1 - d / damageRadius) * damageAmount, self->position() - p->position());
    if (auto* rb = p->getComponent<platform::RigidBody>())
      rb->addExplosionForce(10, self->position(), damageRadius, 0, platform::ForceMode::Impulse);
  }
  Spawner::Spawn(intentionalExplosion, object().position(), platform::identityQuat());
  // A cached spider comes back with a cold fuse, or it would blow up as soon as it is used.
  proximityLevel = 0;
  Spawner::Destroy(self);
}

}  // namespace game

COGMARCH_REGISTER(game::SpiderAttackMoveController)
