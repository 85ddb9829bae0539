/*
 * Registers WinTOTU with the engine; its header holds all its settings.
 */
#include "flow/WinTOTU.h"

COGMARCH_REGISTER(game::WinTOTU)
