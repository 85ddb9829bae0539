/*
 * Carries out a derived class's step list, one action per target, in the order given.
 */
#include "puzzles/PickupSwitch.h"

#include "puzzles/door_artefact_switches.h"

namespace game {

// The default is the list alone; ON1OBJ overrides it to add a sound.
void PickupSwitch::run() { switchAll(); }

void PickupSwitch::switchAll() {
  for (const Step& s : steps_) {
    switch (s.act) {
      case Act::On: puzzles::switchOn(*s.target); break;
      case Act::Off: puzzles::switchOff(*s.target); break;
      case Act::DestroyNow: puzzles::destroyNow(*s.target); break;
      case Act::DestroyEndOfFrame: puzzles::destroyAtEndOfFrame(*s.target); break;
    }
  }
}

}  // namespace game
