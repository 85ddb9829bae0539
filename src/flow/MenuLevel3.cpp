/*
 * Registers the component that opens level 3, using StartKeyWriter.
 */
#include "flow/MenuLevel3.h"

COGMARCH_REGISTER(game::MenuLevel3)
