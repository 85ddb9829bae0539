/*
 * Registers a component that accepts the "starrec" message and does nothing with it.
 */
#include "triggers/Test1.h"

COGMARCH_REGISTER(game::Test1)
