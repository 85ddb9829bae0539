/*
 * Moves a group of buzzers from one component, which writes the wishes of their motors. onCreate
 * turns the motor list into BuzzerData records; the trigger callbacks flip attacking, and
 * everyFrame drops records of vanished buzzers before choosing attackStep or retreatStep. That
 * order matters, since attackStep indexes the records by attackerIndex and uses the attacker's
 * transform unchecked. A zap empties the charge, passes the role on and starts a routine that
 * draws the arc over later frames.
 */
#include "robots/SwarmAI.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "robots/Health.h"

namespace game {

using platform::Vec3;

void BuzzerData::reflect(platform::RecordBuilder<BuzzerData>& r) {
  r.state("transform", &BuzzerData::transform);
  r.state("motor", &BuzzerData::motor);
  r.state("audio", &BuzzerData::audio);
  r.state("charged", &BuzzerData::charged);
  r.state("didChargeEffect", &BuzzerData::didChargeEffect);
  r.state("chargeMaterial", &BuzzerData::chargeMaterial);
  r.state("spawnPosition", &BuzzerData::spawnPosition);
  r.state("spawnRotation", &BuzzerData::spawnRotation);
  r.state("electricBall", &BuzzerData::electricBall);
  r.state("electricArc", &BuzzerData::electricArc);
}

void SwarmAI::reflect(platform::TypeBuilder<SwarmAI>& t) {
  t.field("buzzers", &SwarmAI::buzzers);
  t.field("zapDist", &SwarmAI::zapDist);
  t.field("slowDownDist", &SwarmAI::slowDownDist);
  t.field("rechargeDist", &SwarmAI::rechargeDist);
  t.field("chargeTime", &SwarmAI::chargeTime);
  t.field("visibleChargeFraction", &SwarmAI::visibleChargeFraction);
  t.field("nonAttackSpeedFactor", &SwarmAI::nonAttackSpeedFactor);
  t.field("damageAmount", &SwarmAI::damageAmount);
  t.field("minTimeBetweenAttacks", &SwarmAI::minTimeBetweenAttacks);
  t.field("zapSound", &SwarmAI::zapSound);
  t.field("rechargeSound", &SwarmAI::rechargeSound);
  t.state("buzz", &SwarmAI::buzz);
  t.state("player", &SwarmAI::player);
  t.state("attacking", &SwarmAI::attacking);
  t.state("attackerIndex", &SwarmAI::attackerIndex);
  t.state("nextAttackTime", &SwarmAI::nextAttackTime);
}

// The arc and the target are looked up again after each wait, as either may be destroyed between
// frames. If the target goes, the end point stays where it was; if the line goes, the routine
// ends.
platform::Routine drawZapArc(platform::Ref<platform::LineRenderer> arc, platform::ObjectRef target, Vec3 targetOffset,
                             float seconds) {
  platform::LineRenderer* line = arc.get();
  if (!line) co_return;
  platform::Engine& engine = line->engine();
  line->setEnabled(true);
  const double until = engine.time().time + seconds;
  while (engine.time().time < until) {
    line = arc.get();
    if (!line) co_return;
    if (line->positionCount() < 2) line->setPositionCount(2);
    line->setPosition(0, line->object().position());
    if (platform::SceneObject* t = target.get()) line->setPosition(1, t->position() + targetOffset);
    if (auto m = line->material()) {
      platform::Vec2 offset = m->mainTextureOffset();
      // A new random offset each frame makes the arc flicker.
      offset.x = engine.random().range(0.0f, 1.0f);
      m->setMainTextureOffset(offset);
    }
    co_await platform::nextFrame();
  }
  if ((line = arc.get())) line->setEnabled(false);
}

void SwarmAI::onCreate() {
  player = platform::ObjectRef(engine().findWithTag("Player"));
  for (size_t i = 0; i < buzzers.size(); ++i) {
    MovementMotor* m = buzzers[i].get();
    if (!m) {
      engine().log().log("buzzer not found at " + std::to_string(i), platform::ObjectRef(&object()));
      // Missing motors are skipped, so an index into buzz need not match the one in buzzers.
      continue;
    }
    BuzzerData b;
    platform::SceneObject& o = m->object();
    b.transform = platform::ObjectRef(&o);
    b.motor = m;
    b.audio = o.getComponent<platform::AudioSource>();
    if (platform::SceneObject* plasma = o.findPath(kChargeMaterialPath))
      if (auto* r = plasma->getComponent<platform::RendererComponent>()) b.chargeMaterial = r->material();
    b.spawnPosition = o.position();
    b.spawnRotation = o.rotation();
    // The line renderer is expected on the same object as the particle emitter; without an emitter
    // the buzzer has neither ball nor arc.
    if (auto* ball = o.getComponentInChildren<platform::ParticleEmitter>(true)) {
      b.electricBall = ball;
      b.electricArc = ball->object().getComponent<platform::LineRenderer>();
    }
    buzz.push_back(std::move(b));
  }
  // The first attacker gets a head start.
  if (!buzz.empty()) buzz[0].charged = 0.5f;
}

void SwarmAI::onVolumeEnter(platform::Collider& other) {
  if (!player || &other.object() != player.get()) return;
  attacking = true;
  for (auto& b : buzz)
    if (MovementMotor* m = b.motor.get()) m->setEnabled(true);
}

void SwarmAI::onVolumeLeave(platform::Collider& other) {
  // The motors stay on until each buzzer is home.
  if (player && &other.object() == player.get()) attacking = false;
}

void SwarmAI::everyFrame() {
  // Walking backwards keeps the indices still to be visited valid after an erase.
  for (size_t i = buzz.size(); i-- > 0;) {
    if (buzz[i].transform) continue;
    buzz.erase(buzz.begin() + std::ptrdiff_t(i));
    // Keeps the attacker in range: with three buzzers and attacker 2, losing one gives 2 % 2 = 0.
    // The check avoids a modulo by zero when the last one goes.
    if (!buzz.empty()) attackerIndex %= int(buzz.size());
  }
  if (buzz.empty()) return;
  if (attacking) attackStep(static_cast<float>(engine().time().time), engine().time().deltaTime);
  else retreatStep();
}

void SwarmAI::retreatStep() {
  for (auto& b : buzz) {
    MovementMotor* m = b.motor.get();
    platform::SceneObject* o = b.transform.get();
    // A disabled motor marks a buzzer that is already home.
    if (!m || !o || !m->enabled()) continue;
    Vec3 d = b.spawnPosition - o->position();
    if (glm::length(d) > 1.0f) d = glm::normalize(d);
    m->movementDirection = d * nonAttackSpeedFactor;
    m->facingDirection = platform::rotateVector(b.spawnRotation, platform::kForward);
    // d is still unscaled here, so home means within 0.1 unit, height included. The snap to the
    // stored pose removes what is left.
    if (glm::dot(d, d) < 0.01f) {
      o->setPositionAndRotation(b.spawnPosition, b.spawnRotation);
      m->setEnabled(false);
      if (auto* rb = o->getComponent<platform::RigidBody>()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
      }
    }
  }
}

void SwarmAI::attackStep(float now, float dt) {
  platform::SceneObject* p = player.get();
  if (!p) return;
  const int count = int(buzz.size());
  const Vec3 playerPos = p->position();
  Vec3 a = playerPos - buzz[size_t(attackerIndex)].transform->position();
  a.y = 0;
  a = platform::normalizedOrZero(a);
  // a points flat from the attacker to the player and r is a turned a quarter in the same plane: a
  // = (0, 0, 1) gives r = (1, 0, 0).
  const Vec3 r(a.z, 0, -a.x);
  // Adding count avoids a negative remainder: with attacker 0 of 4 this is 3, the buzzer before it
  // in the rotation.
  const int justBefore = (attackerIndex + count - 1) % count;

  for (int i = 0; i < count; ++i) {
    BuzzerData& b = buzz[size_t(i)];
    platform::SceneObject* o = b.transform.get();
    MovementMotor* m = b.motor.get();
    if (!o || !m) continue;
    Vec3 offset = playerPos - o->position();
    float dist = glm::length(offset);
    Vec3 toPlayer = platform::normalizedOrZero(offset);
    if (i == attackerIndex) {
      m->facingDirection = toPlayer;
      // Needs a full charge, the pause since the last zap to be over, and the player within about
      // 37 degrees of straight ahead.
      bool attack = glm::dot(o->forward(), toPlayer) > 0.8f && b.charged >= 1 && now >= nextAttackTime;
      if (!attack) {
        // While waiting, the attacker backs off slowly until it is rechargeDist away, then stops.
        m->movementDirection = dist < rechargeDist ? toPlayer * -nonAttackSpeedFactor : Vec3(0.0f);
        continue;
      }
      m->movementDirection = toPlayer;
      // With the defaults the wish drops to a hundredth inside 3.3 units, and the zap follows
      // inside 2.3.
      if (dist < zapDist + slowDownDist) m->movementDirection *= 0.01f;
      if (dist < zapDist) {
        startRoutine(zap(b), "Zap");
        if (auto* h = p->getComponent<Health>()) h->OnDamage(damageAmount, -toPlayer);
        b.charged = 0;
        // The role changes inside the loop, so the next index already takes the attacker's branch
        // this frame; the new nextAttackTime, by default at least a second ahead, holds back its
        // zap.
        attackerIndex = (attackerIndex + 1) % count;
        nextAttackTime = now + minTimeBetweenAttacks * engine().random().range(1.0f, 1.2f);
      }
      continue;
    }
    // s tells on which side of the attack line the buzzer is, and the target below stays on that
    // side. A buzzer on the -r side sees the player towards +r, so s is 1 and -s points back to
    // its own side.
    float s = platform::sign(glm::dot(r, toPlayer));
    Vec3 rel = o->position() - playerPos;
    Vec3 target = playerPos + a * glm::dot(rel, a) + r * (-s) * rechargeDist;
    // The pull towards the point behind the player grows with the square of the distance: 0.15 at
    // 2.75 units and 0.6 at 5.5 with the default rechargeDist.
    float blend = (dist / rechargeDist) * (dist / rechargeDist) * 0.6f;
    target = glm::mix(target, playerPos + a * rechargeDist, blend);
    // The exact comparison works because chargeStep caps the charge at exactly 1. Fully charged
    // buzzers aim two units higher.
    if (b.charged == 1.0f) target.y += 2.0f;
    m->movementDirection = platform::normalizedOrZero(target - o->position()) * nonAttackSpeedFactor;
    m->facingDirection = i == justBefore ? toPlayer : m->movementDirection;
  }
  for (auto& b : buzz) chargeStep(b, dt);
}

void SwarmAI::chargeStep(BuzzerData& b, float dt) {
  b.charged = std::min(1.0f, b.charged + dt / chargeTime);
  // v is the visible part of the charge: with the default 0.8, a charge of 0.9 gives 0.5 and a
  // full one gives 1.
  float v = platform::inverseLerp(visibleChargeFraction, 1.0f, b.charged);
  if (platform::ParticleEmitter* ball = b.electricBall.get()) {
    ball->minSize = v * 0.3f;
    ball->maxSize = v * 0.45f;
  }
  // By default this is passed about 5.4 s after a zap. The flag keeps the sound to once per charge
  // until zap clears it.
  if (v > 0.5f && !b.didChargeEffect) {
    b.didChargeEffect = true;
    if (platform::AudioSource* audio = b.audio.get(); audio && rechargeSound) audio->playOneShot(rechargeSound);
  }
  if (b.chargeMaterial) b.chargeMaterial->setMainTextureOffset(platform::Vec2(0, (1 - v) * -1.9f));
  // A random spin is added each frame, so a buzzer shakes harder as v rises.
  if (platform::SceneObject* o = b.transform.get())
    if (auto* rb = o->getComponent<platform::RigidBody>())
      rb->setAngularVelocity(rb->angularVelocity() + engine().random().onUnitSphere() * 4.0f * v);
}

// The record is taken by value because the routine outlives the call and everyFrame may erase or
// shift elements of buzz meanwhile. The flag must therefore be cleared on the live record, found
// by its transform.
platform::Routine SwarmAI::zap(BuzzerData b) {
  if (platform::AudioSource* audio = b.audio.get(); audio && zapSound) audio->playOneShot(zapSound);
  // The next charge may show its effect again.
  for (auto& live : buzz)
    if (live.transform == b.transform) live.didChargeEffect = false;
  co_await drawZapArc(b.electricArc, player, Vec3(0.0f), kZapSeconds);
}

}  // namespace game

COGMARCH_REGISTER(game::SwarmAI)
