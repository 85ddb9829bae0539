/*
 * Registers the loading screen before level 3, timed by TimedLoader.
 */
#include "flow/Load3.h"

COGMARCH_REGISTER(game::Load3)
