/*
 * Registers the walker that moves on the physics step.
 */
#include "ai/oneWayPoint.h"

COGMARCH_REGISTER(game::oneWayPoint)
