/*
 * Registers the loading screen before level 6, timed by TimedLoader.
 */
#include "flow/Load6.h"

COGMARCH_REGISTER(game::Load6)
