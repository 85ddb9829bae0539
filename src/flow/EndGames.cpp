/*
 * Registers EndGames, a ProximityOutcome set up purely through its constructor.
 */
#include "flow/EndGames.h"

COGMARCH_REGISTER(game::EndGames)
