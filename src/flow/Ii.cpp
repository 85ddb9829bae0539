/*
 * Registers Ii; the delay, scene and load way are TimedLoader arguments.
 */
#include "flow/Ii.h"

COGMARCH_REGISTER(game::Ii)
