/*
 * Registers Win2 with the engine; its header holds all its settings.
 */
#include "flow/Win2.h"

COGMARCH_REGISTER(game::Win2)
