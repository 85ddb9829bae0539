/*
 * Registers simple with the engine; its header passes the quality level.
 */
#include "flow/simple.h"

COGMARCH_REGISTER(game::simple)
