/*
 * Lowers the static AR::mainCount by one as the component starts, with no lower bound.
 */
#include "puzzles/AR1.h"

#include "puzzles/AR.h"

namespace game {

void AR1::start() { --AR::mainCount; }

}  // namespace game

COGMARCH_REGISTER(game::AR1)
