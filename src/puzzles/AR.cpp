/*
 * Polls a count shared by the whole program and switches objects at its two ends: repeatedly at 3,
 * once at 0. The values between only clear their flags.
 */
#include "puzzles/AR.h"

#include "puzzles/door_artefact_switches.h"

namespace game {

int AR::mainCount = AR::kItems;

void AR::reflect(platform::TypeBuilder<AR>& t) {
  t.field("mainCount2", &AR::mainCount2);
  t.field("mainCount1", &AR::mainCount1);
  t.field("mainCount0", &AR::mainCount0);
  t.field("Exite", &AR::Exite);
  t.field("S1", &AR::S1);
  t.field("S2", &AR::S2);
  t.field("Vexite", &AR::Vexite);
  t.field("Level4", &AR::Level4);
  t.shared("mainCount", &AR::mainCount);
}

void AR::start() { mainCount = kItems; }

void AR::everyFrame() {
  if (mainCount == 3) {
    puzzles::switchOff(S1);
    puzzles::switchOn(S2);
  }
  // Only the value seen in a frame counts: a drop from 3 to 1 between two frames leaves mainCount2
  // true.
  if (mainCount == 2) mainCount2 = false;
  if (mainCount == 1) mainCount1 = false;
  if (mainCount == 0 && mainCount0) {
    puzzles::switchOn(S1);
    puzzles::switchOff(S2);
    puzzles::switchOff(Exite);
    puzzles::switchOff(Vexite);
    puzzles::switchOn(Level4);
    // start() resets the count but not this flag, so a later return to 0 does not repeat the swap.
    mainCount0 = false;
  }
}

}  // namespace game

COGMARCH_REGISTER(game::AR)
