/*
 * Registers DedMainMenu, which passes SceneButton the same arguments as Back.
 */
#include "flow/DedMainMenu.h"

COGMARCH_REGISTER(game::DedMainMenu)
