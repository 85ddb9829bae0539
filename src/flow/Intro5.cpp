/*
 * Keeps the long wait apart from the ending, so the "win" message can reach the fade and load
 * without the 35 s delay.
 */
#include "flow/Intro5.h"

#include "flow/FadeInOut.h"
#include "flow/TimedLoader.h"

namespace game {

void Intro5::reflect(platform::TypeBuilder<Intro5>& t) { t.message("win", &Intro5::win); }

platform::Routine Intro5::startTimed() {
  co_await platform::wait(35.0);
  // Started as a routine of its own and not awaited, so startTimed() ends here while win() carries
  // on.
  startRoutine(win(), "win");
}

platform::Routine Intro5::win() {
  FadeInOut::fadeToBlack(0.2f);
  co_await platform::wait(4.0);
  co_await loadScene(engine(), "MainMenu", LoadWay::Background);
}

COGMARCH_REGISTER(game::Intro5)

}  // namespace game
