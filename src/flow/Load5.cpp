/*
 * Registers the loading screen before level 5, timed by TimedLoader.
 */
#include "flow/Load5.h"

COGMARCH_REGISTER(game::Load5)
