/*
 * Registers LAI0 with the engine; its behaviour is all inherited from HeadlessStalker.
 */
#include "ai/LAI0.h"

COGMARCH_REGISTER(game::LAI0)
