/*
 * Registers Intro2; its timing and target are fixed in the constructor.
 */
#include "flow/Intro2.h"

COGMARCH_REGISTER(game::Intro2)
