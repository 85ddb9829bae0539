/*
 * Fires at a set rate while the trigger is held, treating what is seen and what is hit separately.
 * The spread turns just the visual bullet, while damage and push go to whatever the per-frame ray
 * reports. The two meet again in the bullet's distance, which is taken from the ray. The ray
 * component and the muzzle are settled in onCreate, before the first shot needs them.
 */
#include "robots/AutoFire.h"

#include "platform/audio/audio.h"
#include "robots/Health.h"
#include "robots/SimpleBullet.h"
#include "robots/SlowBulletFire.h"
#include "robots/cache/Spawner.h"

namespace game {

using platform::SceneObject;

void AutoFire::reflect(platform::TypeBuilder<AutoFire>& t) {
  t.field("bulletTemplate", &AutoFire::bulletTemplate);
  t.field("spawnPoint", &AutoFire::spawnPoint);
  t.field("frequency", &AutoFire::frequency);
  t.field("coneAngle", &AutoFire::coneAngle);
  t.field("firing", &AutoFire::firing);
  t.field("damagePerSecond", &AutoFire::damagePerSecond);
  t.field("forcePerSecond", &AutoFire::forcePerSecond);
  t.field("hitSoundVolume", &AutoFire::hitSoundVolume);
  t.field("muzzleFlashFront", &AutoFire::muzzleFlashFront);
  t.state("lastFireTime", &AutoFire::lastFireTime);
  t.state("raycast", &AutoFire::raycast);
  t.message("OnStartFire", &AutoFire::OnStartFire);
  t.message("OnStopFire", &AutoFire::OnStopFire);
}

void AutoFire::onCreate() {
  if (SceneObject* flash = muzzleFlashFront.get()) flash->setActive(false);
  // Without this component each shot counts as a miss: nothing is damaged and the bullet gets the
  // full range.
  raycast = getComponent<PerFrameRaycast>();
  if (!spawnPoint) spawnPoint = &object();
  if (!bulletTemplate)
    engine().log().warning("AutoFire on " + object().name() + " has no bullet template; its shots fly unseen",
                           platform::ObjectRef(&object()));
}

// onCreate has already filled an empty spawnPoint, so the fallback matters when the muzzle object
// has gone since.
SceneObject& AutoFire::muzzle() { return spawnPoint ? *spawnPoint.get() : object(); }

void AutoFire::everyFrame() {
  // At a frequency of 10, shots are more than 0.1 seconds apart. One frame fires at most one shot,
  // so frames longer than that lower the rate.
  if (firing && engine().time().time > double(lastFireTime) + 1.0 / frequency) shoot();
}

void AutoFire::shoot() {
  SceneObject& from = muzzle();
  platform::Quat spread = coneSpread(engine().random(), coneAngle);
  SceneObject* bulletObject = Spawner::Spawn(bulletTemplate, from.position(), from.rotation() * spread);
  SimpleBullet* bullet = bulletObject ? bulletObject->getComponent<SimpleBullet>() : nullptr;
  // Set before the ray is looked at, so a miss uses up the interval just as a hit does.
  lastFireTime = static_cast<float>(engine().time().time);

  RayHitInfo hit = raycast ? raycast->GetHitInfo() : RayHitInfo();
  if (!hit) {
    if (bullet) bullet->dist = kRangeWithoutHit;
    return;
  }
  // Dividing by the frequency keeps the damage per second steady when the rate is changed: 20 per
  // second at 10 shots is 2 a shot. The push below is split the same way.
  if (SceneObject* target = hit.transform.get())
    if (auto* health = target->getComponent<Health>()) health->OnDamage(damagePerSecond / frequency, -from.forward());
  if (platform::RigidBody* body = hit.rigidbody.get())
    body->addForceAtPosition(object().forward() * (forcePerSecond / frequency), hit.point, platform::ForceMode::Impulse);
  if (bullet) bullet->dist = hit.distance;
}

void AutoFire::OnStartFire() {
  if (engine().time().timeScale == 0) return;
  firing = true;
  if (SceneObject* flash = muzzleFlashFront.get()) flash->setActive(true);
  if (auto* audio = getComponent<platform::AudioSource>()) audio->play();
}

// Unlike starting, stopping is not blocked by a pause, so a trigger released while the game is
// paused does not go on firing afterwards.
void AutoFire::OnStopFire() {
  firing = false;
  if (SceneObject* flash = muzzleFlashFront.get()) flash->setActive(false);
  if (auto* audio = getComponent<platform::AudioSource>()) audio->stop();
}

}  // namespace game

COGMARCH_REGISTER(game::AutoFire)
