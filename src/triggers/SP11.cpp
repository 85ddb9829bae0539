/*
 * Registers SP11 as a component type of its own, with DelayedMonster's behaviour.
 */
#include "triggers/SP11.h"

COGMARCH_REGISTER(game::SP11)
