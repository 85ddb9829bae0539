/*
 * Registers Intro4, which again changes only the scene TimedLoader is given.
 */
#include "flow/Intro4.h"

COGMARCH_REGISTER(game::Intro4)
