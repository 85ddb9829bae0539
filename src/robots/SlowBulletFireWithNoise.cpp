/*
 * Adds the random pause to the base gun's registered members: at frequency 2, a pause of 1.2 makes
 * 1.7 s between shots.
 */
#include "robots/SlowBulletFireWithNoise.h"

namespace game {

void SlowBulletFireWithNoise::reflect(platform::TypeBuilder<SlowBulletFireWithNoise>& t) {
  t.base<SlowBulletFire>();
  t.field("noisiness", &SlowBulletFireWithNoise::noisiness);
  t.state("nextFireNoise", &SlowBulletFireWithNoise::nextFireNoise);
}

}  // namespace game

COGMARCH_REGISTER(game::SlowBulletFireWithNoise)
