/*
 * Registers win3 with the engine; its header holds all its settings.
 */
#include "flow/win3.h"

COGMARCH_REGISTER(game::win3)
