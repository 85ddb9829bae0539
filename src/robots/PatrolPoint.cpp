/*
 * Registers the marker component, whose few members are defined inline.
 */
#include "robots/PatrolPoint.h"

COGMARCH_REGISTER(game::PatrolPoint)
