/*
 * Registers the level 5 button; LevelButton supplies its behaviour.
 */
#include "flow/Level5Buttn.h"

COGMARCH_REGISTER(game::Level5Buttn)
