/*
 * Registers a volume that has no fields and an empty entry callback.
 */
#include "triggers/TriggerDialog1.h"

COGMARCH_REGISTER(game::TriggerDialog1)
