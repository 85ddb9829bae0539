/*
 * Registers the fixture's two helper types through the COGMARCH_REGISTER macro.
 */
#include "trigger_fixture.h"

COGMARCH_REGISTER(trigger_test::Witness)
COGMARCH_REGISTER(trigger_test::Victim)
