/*
 * Registers Back under its qualified name; the press handling comes from SceneButton.
 */
#include "flow/Back.h"

COGMARCH_REGISTER(game::Back)
