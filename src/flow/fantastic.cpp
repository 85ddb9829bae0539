/*
 * Registers fantastic with the engine; its header passes the quality level.
 */
#include "flow/fantastic.h"

COGMARCH_REGISTER(game::fantastic)
