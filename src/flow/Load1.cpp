/*
 * Registers the loading screen before level 1, timed by TimedLoader.
 */
#include "flow/Load1.h"

COGMARCH_REGISTER(game::Load1)
