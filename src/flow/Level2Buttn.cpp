/*
 * Registers the level 2 button; LevelButton supplies its behaviour.
 */
#include "flow/Level2Buttn.h"

COGMARCH_REGISTER(game::Level2Buttn)
