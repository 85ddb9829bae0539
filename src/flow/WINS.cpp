/*
 * Registers WINS with the engine; its header holds all its settings.
 */
#include "flow/WINS.h"

COGMARCH_REGISTER(game::WINS)
