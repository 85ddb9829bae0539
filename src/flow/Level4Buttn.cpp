/*
 * Registers the level 4 button; LevelButton supplies its behaviour.
 */
#include "flow/Level4Buttn.h"

COGMARCH_REGISTER(game::Level4Buttn)
