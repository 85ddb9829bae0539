/*
 * Registers ButtnRUS, which differs from ButtnENG only in its language value.
 */
#include "flow/ButtnRUS.h"

COGMARCH_REGISTER(game::ButtnRUS)
