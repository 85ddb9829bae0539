/*
 * Registers the play button; SceneButton handles the press.
 */
#include "flow/MainMenu.h"

COGMARCH_REGISTER(game::MainMenu)
