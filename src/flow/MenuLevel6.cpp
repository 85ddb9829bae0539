/*
 * Registers the component that opens level 6, using StartKeyWriter.
 */
#include "flow/MenuLevel6.h"

COGMARCH_REGISTER(game::MenuLevel6)
