/*
 * Registers Intro911, which like Intro6 asks for an immediate load.
 */
#include "flow/Intro911.h"

COGMARCH_REGISTER(game::Intro911)
