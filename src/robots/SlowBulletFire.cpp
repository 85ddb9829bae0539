/*
 * Fires single shots through Fire, called by everyFrame at the set rate or directly by message.
 * Each shot records its time and then calls afterShot, so a subclass can change the rhythm through
 * that hook and shotInterval.
 */
#include "robots/SlowBulletFire.h"

#include "platform/audio/audio.h"
#include "robots/cache/Spawner.h"

namespace game {

void SlowBulletFire::reflect(platform::TypeBuilder<SlowBulletFire>& t) {
  t.field("bulletTemplate", &SlowBulletFire::bulletTemplate);
  t.field("frequency", &SlowBulletFire::frequency);
  t.field("coneAngle", &SlowBulletFire::coneAngle);
  t.field("fireSound", &SlowBulletFire::fireSound);
  t.field("firing", &SlowBulletFire::firing);
  t.state("lastFireTime", &SlowBulletFire::lastFireTime);
  t.message("Fire", &SlowBulletFire::Fire);
  t.message("OnStartFire", &SlowBulletFire::OnStartFire);
  t.message("OnStopFire", &SlowBulletFire::OnStopFire);
}

// The two draws are independent, so both angles can reach coneAngle at once.
platform::Quat coneSpread(platform::Random& random, float coneAngle) {
  float aboutX = random.range(-coneAngle, coneAngle);
  float aboutY = random.range(-coneAngle, coneAngle);
  return platform::quatFromEuler(platform::Vec3(aboutX, aboutY, 0));
}

void SlowBulletFire::onCreate() {
  if (!bulletTemplate)
    engine().log().warning(typeName() + " on " + object().name() + " has no bullet template; it fires no bullets",
                           platform::ObjectRef(&object()));
}

void SlowBulletFire::everyFrame() {
  // At frequency 2 the gap must exceed 0.5 s. At most one shot leaves per frame, so the frame rate
  // caps the rate.
  if (firing && engine().time().time - double(lastFireTime) > shotInterval()) Fire();
}

void SlowBulletFire::Fire() {
  // The spread is multiplied on the right, so it turns about the gun's own axes.
  platform::Quat rotation = object().rotation() * coneSpread(engine().random(), coneAngle);
  Spawner::Spawn(bulletTemplate, object().position(), rotation);
  auto* audio = getComponent<platform::AudioSource>();
  // A missing source or sound only makes the shot silent.
  if (audio && fireSound) {
    audio->setClip(fireSound);
    audio->play();
  }
  lastFireTime = static_cast<float>(engine().time().time);
  afterShot();
}

}  // namespace game

COGMARCH_REGISTER(game::SlowBulletFire)
