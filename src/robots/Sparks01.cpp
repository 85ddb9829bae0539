/*
 * Adds up frame times and destroys the object in the first frame where the sum exceeds LifeTime.
 */
#include "robots/Sparks01.h"

namespace game {

void Sparks01::reflect(platform::TypeBuilder<Sparks01>& t) {
  t.field("LifeTime", &Sparks01::LifeTime);
  t.state("RespawnTime", &Sparks01::RespawnTime);
}

void Sparks01::everyFrame() {
  RespawnTime += engine().time().deltaTime;
  if (RespawnTime > LifeTime) engine().destroy(&object());
}

}  // namespace game

COGMARCH_REGISTER(game::Sparks01)
