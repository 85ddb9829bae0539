/*
 * Registers the level 1 button; SceneButton supplies its behaviour.
 */
#include "flow/Level1Buttn.h"

COGMARCH_REGISTER(game::Level1Buttn)
