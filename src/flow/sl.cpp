/*
 * Sets the filter each frame; without a player distance it stays unchanged.
 */
#include "flow/sl.h"

namespace game {

void sl::everyFrame() {
  if (auto d = playerDistance()) setFilter(*d < kRadius);
}

COGMARCH_REGISTER(game::sl)

}  // namespace game
