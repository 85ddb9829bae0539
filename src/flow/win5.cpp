/*
 * Registers win5 with the engine; its header holds all its settings.
 */
#include "flow/win5.h"

COGMARCH_REGISTER(game::win5)
