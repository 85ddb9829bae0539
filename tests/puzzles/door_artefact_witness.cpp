/*
 * Registers the fixture's components once, although several test files include it.
 */
#include "door_artefact_fixture.h"

COGMARCH_REGISTER(door_artefact_test::Witness)
COGMARCH_REGISTER(door_artefact_test::SignalCounter)
