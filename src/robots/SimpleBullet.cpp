/*
 * Moves a bullet along its forward axis and hands it back when either limit is passed.
 */
#include "robots/SimpleBullet.h"

#include "robots/cache/Spawner.h"

namespace game {

void SimpleBullet::reflect(platform::TypeBuilder<SimpleBullet>& t) {
  t.field("speed", &SimpleBullet::speed);
  t.field("lifeTime", &SimpleBullet::lifeTime);
  t.field("dist", &SimpleBullet::dist);
  t.state("spawnTime", &SimpleBullet::spawnTime);
}

// Restarts the clock on every enable, so a reused copy gets its full lifeTime.
void SimpleBullet::onEnable() { spawnTime = static_cast<float>(engine().time().time); }

void SimpleBullet::everyFrame() {
  float step = speed * engine().time().deltaTime;
  object().setPosition(object().position() + object().forward() * step);
  // At 10 m/s a 0.02 s frame uses up 0.2 metres. The move comes first, so the last step can
  // overshoot the range.
  dist -= step;
  if (engine().time().time > double(spawnTime) + lifeTime || dist < 0) Spawner::Destroy(&object());
}

}  // namespace game

COGMARCH_REGISTER(game::SimpleBullet)
