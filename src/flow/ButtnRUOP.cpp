/*
 * Registers ButtnRUOP, which differs from ButtnENGOP only in its language value.
 */
#include "flow/ButtnRUOP.h"

COGMARCH_REGISTER(game::ButtnRUOP)
