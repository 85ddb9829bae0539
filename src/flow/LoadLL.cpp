/*
 * Registers a button to level 1's loading screen, built on SceneButton.
 */
#include "flow/LoadLL.h"

COGMARCH_REGISTER(game::LoadLL)
