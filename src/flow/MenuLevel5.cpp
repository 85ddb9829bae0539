/*
 * Registers the component that opens level 5, using StartKeyWriter.
 */
#include "flow/MenuLevel5.h"

COGMARCH_REGISTER(game::MenuLevel5)
