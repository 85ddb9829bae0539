/*
 * Registers the loading screen before "startgame", timed by TimedLoader.
 */
#include "flow/LoadS.h"

COGMARCH_REGISTER(game::LoadS)
