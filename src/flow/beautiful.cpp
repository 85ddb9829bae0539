/*
 * Registers beautiful with the engine; its header passes the quality level.
 */
#include "flow/beautiful.h"

COGMARCH_REGISTER(game::beautiful)
