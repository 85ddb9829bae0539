/*
 * Registers a component that has no fields and no callbacks.
 */
#include "triggers/Spa.h"

COGMARCH_REGISTER(game::Spa)
