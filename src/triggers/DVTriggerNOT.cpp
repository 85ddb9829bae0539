/*
 * Only registers the component; the constructor arguments in the header set its behaviour.
 */
#include "triggers/DVTriggerNOT.h"

COGMARCH_REGISTER(game::DVTriggerNOT)
