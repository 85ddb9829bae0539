/*
 * Registers the level 6 button; LevelButton supplies its behaviour.
 */
#include "flow/Level6Buttn.h"

COGMARCH_REGISTER(game::Level6Buttn)
