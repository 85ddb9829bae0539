/*
 * Registers Win1 with the engine; its header holds all its settings.
 */
#include "flow/Win1.h"

COGMARCH_REGISTER(game::Win1)
