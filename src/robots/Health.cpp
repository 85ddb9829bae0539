/*
 * Takes hits, restores health over time and carries out a death. The damage effect and the scorch
 * mark are made at creation, so a hit only aims and fires the one and a death only places and
 * shows the other. An accepted hit notes its time and, on a regenerating object, enables the
 * component; onEnable then starts the routine that heals until full and disables it again. A hit
 * that brings health to zero counts the death, marks the object dead before sending the die
 * signals, and lays the mark.
 */
#include "robots/Health.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "robots/GameScore.h"
#include "robots/cache/Spawner.h"

namespace game {

using platform::ObjectRef;
using platform::SceneObject;
using platform::Vec3;

void Health::reflect(platform::TypeBuilder<Health>& t) {
  t.field("maxHealth", &Health::maxHealth);
  t.field("health", &Health::health);
  t.field("regenerateSpeed", &Health::regenerateSpeed);
  t.field("invincible", &Health::invincible);
  t.field("dead", &Health::dead);
  t.field("damageTemplate", &Health::damageTemplate);
  t.field("damageEffectTransform", &Health::damageEffectTransform);
  t.field("damageEffectCentered", &Health::damageEffectCentered);
  t.field("scorchMarkTemplate", &Health::scorchMarkTemplate);
  t.field("damageSignals", &Health::damageSignals);
  t.field("dieSignals", &Health::dieSignals);
  t.state("scorchMark", &Health::scorchMark);
  t.state("lastDamageTime", &Health::lastDamageTime);
  t.state("damageEffect", &Health::damageEffect);
  t.state("damageEffectCenterYOffset", &Health::damageEffectCenterYOffset);
  t.state("colliderRadiusHeuristic", &Health::colliderRadiusHeuristic);
}

void Health::onCreate() {
  // Nothing to do until the first hit.
  setEnabled(false);

  if (SceneObject* effectTemplate = damageTemplate.get()) {
    SceneObject* parent = damageEffectTransform ? damageEffectTransform.get() : &object();
    if (SceneObject* effect = Spawner::Spawn(effectTemplate, Vec3(0.0f), platform::identityQuat())) {
      effect->setParent(parent, false);
      effect->setLocalPosition(Vec3(0.0f));
      damageEffect = effect->getComponentInChildren<platform::ParticleEmitter>(true);
    }
    // Without a collider there is nothing to measure: the effect keeps the default reach.
    if (auto* collider = object().getComponent<platform::Collider>()) {
      Vec3 extents = collider->bounds().extents;
      // Half the length of the horizontal half-extents: extents of 3 and 4 give 0.5 * 5 = 2.5.
      // OnDamage uses it as the distance from the object's position to the effect on the side of
      // the blow.
      colliderRadiusHeuristic = 0.5f * std::hypot(extents.x, extents.z);
      damageEffectCenterYOffset = extents.y;
    }
  }

  if (SceneObject* markTemplate = scorchMarkTemplate.get()) {
    SceneObject* mark = engine().spawn(*markTemplate, Vec3(0.0f), platform::identityQuat());
    mark->setActive(false);
    scorchMark = ObjectRef(mark);
  }
}

void Health::onEnable() {
  if (regenerateSpeed <= 0) return;
  // One regeneration at a time, however often the component is switched off and on.
  stopRoutines(kRegenerateRoutine);
  startRoutine(regenerate(), kRegenerateRoutine);
}

platform::Routine Health::regenerate() {
  while (enabled()) {
    // Healing waits until more than three seconds after the latest hit, and each new hit moves
    // that point: one at 10 s holds it off until after 13 s. The check runs about once a second,
    // so the first points can come up to a second later.
    if (engine().time().time > double(lastDamageTime) + kRegenerationPause) {
      health += regenerateSpeed;
      co_await platform::nextFrame();
      // Health may stand above the maximum for the frame between the addition and this check,
      // which cuts it back and ends the loop through enabled().
      if (health >= maxHealth) {
        health = maxHealth;
        setEnabled(false);
      }
    }
    co_await platform::wait(1.0);
  }
}

void Health::OnDamage(float amount, Vec3 fromDirection) {
  // Written as a negated comparison so that a NaN amount is refused too; it would otherwise make
  // health NaN for good.
  if (invincible || dead || !(amount > 0)) return;

  health -= amount;
  damageSignals.SendSignals(*this);
  lastDamageTime = static_cast<float>(engine().time().time);
  if (regenerateSpeed > 0) setEnabled(true);

  if (platform::ParticleEmitter* effect = damageEffect.get()) {
    SceneObject& e = effect->object();
    e.setRotation(platform::lookRotation(fromDirection, platform::kUp));
    if (!damageEffectCentered)
      e.setPosition(object().position() + platform::kUp * damageEffectCenterYOffset +
                    colliderRadiusHeuristic * Vec3(fromDirection.x, 0, fromDirection.z));
    effect->emitNow();
  }

  if (health > 0) return;

  GameScore::RegisterDeath(object());
  health = 0;
  // Set before the die signals go out, so a receiver that deals damage to this object again is
  // turned away and the death is counted once.
  dead = true;
  dieSignals.SendSignals(*this);
  setEnabled(false);
  layScorchMark();
}

void Health::layScorchMark() {
  SceneObject* mark = scorchMark.get();
  if (!mark) return;
  mark->setActive(true);
  Vec3 ground = object().position();
  // The point of the bounds nearest to a spot 100 m below lies on their underside, which puts the
  // mark at the object's foot. Without a collider the object's own position is used.
  if (auto* collider = object().getComponent<platform::Collider>())
    ground = collider->closestPointOnBounds(ground - platform::kUp * 100.0f);
  mark->setPosition(ground + platform::kUp * 0.1f);
  Vec3 euler = mark->eulerAngles();
  euler.y = engine().random().range(0.0f, 90.0f);
  mark->setEulerAngles(euler);
}

}  // namespace game

COGMARCH_REGISTER(game::Health)
