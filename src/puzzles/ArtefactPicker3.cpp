/*
 * Registers the picker under its own type name; ArtefactTapPicker holds the behaviour.
 */
#include "puzzles/ArtefactPicker3.h"

COGMARCH_REGISTER(game::ArtefactPicker3)
