/*
 * Registers DeadContinue, a SceneButton that loads its scene without checking a progress key
 * itself.
 */
#include "flow/DeadContinue.h"

COGMARCH_REGISTER(game::DeadContinue)
