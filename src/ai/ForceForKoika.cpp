/*
 * Registers the flung bed that is removed after its push.
 */
#include "ai/ForceForKoika.h"

COGMARCH_REGISTER(game::ForceForKoika)
