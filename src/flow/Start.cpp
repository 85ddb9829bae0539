/*
 * Switches two objects on one after the other, each step starting the next after a wait.
 */
#include "flow/Start.h"

#include "flow/switching.h"

namespace game {

void Start::reflect(platform::TypeBuilder<Start>& t) {
  t.field("thisObject1", &Start::thisObject1);
  t.field("thisObject2", &Start::thisObject2);
  t.message("trupe", &Start::trupe);
  t.message("steklo", &Start::steklo);
}

platform::Routine Start::startTimed() {
  co_await platform::wait(2.0);
  // Started as a routine of its own and not awaited, so startTimed() ends here. Counted from the
  // start, the second object follows at 2.0 + 0.4 = 2.4 s.
  startRoutine(trupe(), "trupe");
}

platform::Routine Start::trupe() {
  switchOn(thisObject1);
  co_await platform::wait(0.4);
  steklo();
}

void Start::steklo() { switchOn(thisObject2); }

COGMARCH_REGISTER(game::Start)

}  // namespace game
