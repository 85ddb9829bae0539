#include "flow/sl.h"

namespace game {

void sl::update() {
  if (auto d = playerDistance()) setFilter(*d < kRadius);
}

COGMARCH_REGISTER(game::sl)

}  // namespace game
