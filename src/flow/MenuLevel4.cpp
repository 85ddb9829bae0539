/*
 * Registers the component that opens level 4, using StartKeyWriter.
 */
#include "flow/MenuLevel4.h"

COGMARCH_REGISTER(game::MenuLevel4)
