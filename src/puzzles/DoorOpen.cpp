/*
 * Registers a door type that adds nothing to AnimatedDoor's behaviour.
 */
#include "puzzles/DoorOpen.h"

COGMARCH_REGISTER(game::DoorOpen)
