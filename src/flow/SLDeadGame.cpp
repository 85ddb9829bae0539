/*
 * Measures the player's distance every frame; in range it starts the fade and a routine that waits
 * and then loads the next scene.
 */
#include "flow/SLDeadGame.h"

#include "flow/FadeInOut.h"
#include "flow/switching.h"
#include "platform/scene/scene_store.h"

namespace game {

void SLDeadGame::reflect(platform::TypeBuilder<SLDeadGame>& t) {
  t.base<DistortionEncounter>();
  t.field("thisObject", &SLDeadGame::thisObject);
  t.field("ss", &SLDeadGame::ss);
}

void SLDeadGame::everyFrame() {
  auto d = playerDistance();
  // Without a distance the frame is skipped, leaving the filter as it is.
  if (!d) return;
  if (*d <= kRadius) {
    setFilter(false);
    FadeInOut::fadeToBlack(0.4f);
    startRoutine(ending(), "ending");
  } else {
    setFilter(true);
  }
}

platform::Routine SLDeadGame::ending() {
  switchOn(ss);
  co_await platform::wait(4.0);
  engine().scenes().load("win");
  switchOff(thisObject);
}

COGMARCH_REGISTER(game::SLDeadGame)

}  // namespace game
