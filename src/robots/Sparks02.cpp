/*
 * Registers the SparksStopper variant whose constructor passes 5 seconds.
 */
#include "robots/Sparks02.h"

COGMARCH_REGISTER(game::Sparks02)
