/*
 * Registers SPLevel5, which configures DelayedMonster with true where SP2 passes false.
 */
#include "triggers/SPLevel5.h"

COGMARCH_REGISTER(game::SPLevel5)
