/*
 * Compares the player's distance with a radius every frame; in range it switches a camera object
 * on and starts the routine that leads to the next scene.
 */
#include "flow/SLWin.h"

#include "flow/FadeInOut.h"
#include "flow/switching.h"
#include "platform/scene/scene_store.h"

namespace game {

void SLWin::reflect(platform::TypeBuilder<SLWin>& t) {
  t.base<DistortionEncounter>();
  t.field("thisObject", &SLWin::thisObject);
  t.field("thisObject1", &SLWin::thisObject1);
  t.field("CameraDead", &SLWin::CameraDead);
}

void SLWin::everyFrame() {
  auto d = playerDistance();
  if (!d) return;
  // Exactly 4 m counts as in range. Moving away again does not switch CameraDead off here.
  if (*d <= kRadius) {
    switchOn(CameraDead);
    FadeInOut::fadeToBlack(0.4f);
    startRoutine(ending(), "ending");
  } else {
    setFilter(true);
  }
}

platform::Routine SLWin::ending() {
  switchOn(thisObject1);
  co_await platform::wait(3.0);
  engine().scenes().load("selectlevel");
}

COGMARCH_REGISTER(game::SLWin)

}  // namespace game
