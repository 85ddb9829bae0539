/*
 * Registers SP2, whose behaviour comes from DelayedMonster constructed with false.
 */
#include "triggers/SP2.h"

COGMARCH_REGISTER(game::SP2)
