/*
 * Registers SP with the engine; its behaviour comes from DelayedMonster.
 */
#include "triggers/SP.h"

COGMARCH_REGISTER(game::SP)
