/*
 * Registers Intro3, which differs from Intro2 only in its target scene.
 */
#include "flow/Intro3.h"

COGMARCH_REGISTER(game::Intro3)
