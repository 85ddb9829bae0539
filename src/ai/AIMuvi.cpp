/*
 * Registers AIMuvi, whose behaviour is inherited from HeadlessStalker.
 */
#include "ai/AIMuvi.h"

COGMARCH_REGISTER(game::AIMuvi)
