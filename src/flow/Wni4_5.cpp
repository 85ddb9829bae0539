/*
 * Registers Wni4_5 with the engine; its header holds all its settings.
 */
#include "flow/Wni4_5.h"

COGMARCH_REGISTER(game::Wni4_5)
