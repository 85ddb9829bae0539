/*
 * Registers the type; the wait and the load come from TimedLoader.
 */
#include "flow/SOS.h"

COGMARCH_REGISTER(game::SOS)
