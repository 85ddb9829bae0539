/*
 * Registers Glava2, a GatedButton like Continue with another key and target.
 */
#include "flow/Glava2.h"

COGMARCH_REGISTER(game::Glava2)
