/*
 * Registers Intro6, a TimedLoader that asks for an immediate load.
 */
#include "flow/Intro6.h"

COGMARCH_REGISTER(game::Intro6)
