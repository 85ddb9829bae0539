/*
 * Counts frames since activation and switches the object off on the first beyond the limit: the
 * third, with frames at 2.
 */
#include "robots/ExplosionLine.h"

namespace game {

void ExplosionLine::reflect(platform::TypeBuilder<ExplosionLine>& t) {
  t.field("frames", &ExplosionLine::frames);
  t.state("_frames", &ExplosionLine::_frames);
}

void ExplosionLine::everyFrame() {
  if (++_frames > frames) object().setActive(false);
}

}  // namespace game

COGMARCH_REGISTER(game::ExplosionLine)
