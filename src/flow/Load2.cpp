/*
 * Registers the loading screen before level 2, timed by TimedLoader.
 */
#include "flow/Load2.h"

COGMARCH_REGISTER(game::Load2)
