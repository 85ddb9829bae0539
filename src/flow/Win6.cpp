/*
 * Registers Win6 with the engine; its header holds all its settings.
 */
#include "flow/Win6.h"

COGMARCH_REGISTER(game::Win6)
