/*
 * Only registers the component, whose end action is chosen in the header.
 */
#include "triggers/DVTriggerProsto.h"

COGMARCH_REGISTER(game::DVTriggerProsto)
