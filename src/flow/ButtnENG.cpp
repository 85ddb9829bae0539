/*
 * Registers ButtnENG; the key writes and the load happen in LanguageButton::onPointerDown().
 */
#include "flow/ButtnENG.h"

COGMARCH_REGISTER(game::ButtnENG)
