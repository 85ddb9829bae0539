/*
 * Registers win4 with the engine; its header holds all its settings.
 */
#include "flow/win4.h"

COGMARCH_REGISTER(game::win4)
