/*
 * Registers Dead; TimedLoader does the work from the constructor's three arguments.
 */
#include "flow/Dead.h"

COGMARCH_REGISTER(game::Dead)
