/*
 * Registers the chapter II button; SceneButton handles the press.
 */
#include "flow/LoadChapters.h"

COGMARCH_REGISTER(game::LoadChapters)
