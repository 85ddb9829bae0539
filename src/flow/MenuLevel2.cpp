/*
 * Registers the component that opens level 2, using StartKeyWriter.
 */
#include "flow/MenuLevel2.h"

COGMARCH_REGISTER(game::MenuLevel2)
