/*
 * Polls the shared static count every frame and reacts once at 4, 2, 1 and 0. The pickers lower
 * the number without calling the counter, so the two sides meet in mainCount alone. The mainCount4
 * to mainCount0 flags keep a count that stays put from firing again on the next frame.
 */
#include "puzzles/ArtefactCounter.h"

#include "platform/audio/audio.h"
#include "puzzles/door_artefact_switches.h"

namespace game {

int ArtefactCounter::mainCount = ArtefactCounter::kArtefacts;

void ArtefactCounter::reflect(platform::TypeBuilder<ArtefactCounter>& t) {
  t.field("mainCount4", &ArtefactCounter::mainCount4);
  t.field("mainCount3", &ArtefactCounter::mainCount3);
  t.field("mainCount2", &ArtefactCounter::mainCount2);
  t.field("mainCount1", &ArtefactCounter::mainCount1);
  t.field("mainCount0", &ArtefactCounter::mainCount0);
  t.field("MonstrVolna1", &ArtefactCounter::MonstrVolna1);
  t.field("MonstrVolna2", &ArtefactCounter::MonstrVolna2);
  t.field("MonstrVolna3", &ArtefactCounter::MonstrVolna3);
  t.field("Exite", &ArtefactCounter::Exite);
  t.field("finalSound", &ArtefactCounter::finalSound);
  t.field("audioEnter", &ArtefactCounter::audioEnter);
  t.shared("mainCount", &ArtefactCounter::mainCount);
}

// The static outlives a scene, so it is refilled here; whatever was taken off before this runs is
// forgotten.
void ArtefactCounter::start() { mainCount = kArtefacts; }

void ArtefactCounter::everyFrame() {
  // Separate tests rather than one choice: a wave switched on may itself take an artefact,
  // and the next threshold then reacts in the same frame.
  if (mainCount == 4 && mainCount4) {
    puzzles::switchOn(MonstrVolna1);
    mainCount4 = false;
  }
  // The second artefact brings no wave; just its flag is cleared.
  if (mainCount == 3) mainCount3 = false;
  if (mainCount == 2 && mainCount2) {
    puzzles::switchOn(MonstrVolna2);
    mainCount2 = false;
  }
  if (mainCount == 1 && mainCount1) {
    puzzles::switchOn(MonstrVolna3);
    mainCount1 = false;
  }
  if (mainCount == 0 && mainCount0) {
    puzzles::switchOn(Exite);
    puzzles::playSound(audioEnter, finalSound);
    mainCount0 = false;
  }
}

}  // namespace game

COGMARCH_REGISTER(game::ArtefactCounter)
