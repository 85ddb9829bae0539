/*
 * Registers the SparksStopper variant whose constructor passes 1 second.
 */
#include "robots/Sparks03.h"

COGMARCH_REGISTER(game::Sparks03)
