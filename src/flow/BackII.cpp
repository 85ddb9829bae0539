/*
 * Registers BackII; only its constructor arguments set it apart from Back.
 */
#include "flow/BackII.h"

COGMARCH_REGISTER(game::BackII)
