/*
 * Registers fast with the engine; its header passes the quality level.
 */
#include "flow/fast.h"

COGMARCH_REGISTER(game::fast)
