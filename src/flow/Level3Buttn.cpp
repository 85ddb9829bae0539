/*
 * Registers the level 3 button; LevelButton supplies its behaviour.
 */
#include "flow/Level3Buttn.h"

COGMARCH_REGISTER(game::Level3Buttn)
