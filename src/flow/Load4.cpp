/*
 * Registers the loading screen before level 4, timed by TimedLoader.
 */
#include "flow/Load4.h"

COGMARCH_REGISTER(game::Load4)
