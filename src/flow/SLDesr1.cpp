/*
 * Registers the type, which differs from PickupEncounter only in its radius.
 */
#include "flow/SLDesr1.h"

COGMARCH_REGISTER(game::SLDesr1)
