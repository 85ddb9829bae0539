/*
 * Registers ButtnENGOP, a LanguageButton that passes false for the first-start mark.
 */
#include "flow/ButtnENGOP.h"

COGMARCH_REGISTER(game::ButtnENGOP)
