/*
 * Registers the flyer, which moves every frame instead.
 */
#include "ai/oneWayPoint1.h"

COGMARCH_REGISTER(game::oneWayPoint1)
