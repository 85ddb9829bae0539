/*
 * Registers Continue; GatedButton checks the key at start and again on release.
 */
#include "flow/Continue.h"

COGMARCH_REGISTER(game::Continue)
