/*
 * Registers the component; its moment and target scene come from the constructor.
 */
#include "flow/Options.h"

COGMARCH_REGISTER(game::Options)
