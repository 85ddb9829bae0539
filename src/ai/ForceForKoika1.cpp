/*
 * Registers the flung bed that stays after its push.
 */
#include "ai/ForceForKoika1.h"

COGMARCH_REGISTER(game::ForceForKoika1)
