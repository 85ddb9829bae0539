/*
 * Only registers the type; its behaviour is inherited from PickupEncounter.
 */
#include "flow/SLDesr.h"

COGMARCH_REGISTER(game::SLDesr)
