/*
 * Chooses the next scene from a saved flag after a fixed wait.
 */
#include "flow/Intro.h"

#include "flow/TimedLoader.h"
#include "flow/progress_keys.h"
#include "flow/switching.h"

namespace game {

platform::Routine Intro::startTimed() {
  // Only a value of exactly 1 leads to "MainMenu"; any other value leads to "Intro".
  const int newStart = readKey(*this, keys::kNewStart);
  co_await platform::wait(8.0);
  co_await loadScene(engine(), newStart == 1 ? "MainMenu" : "Intro", LoadWay::Background);
}

COGMARCH_REGISTER(game::Intro)

}  // namespace game
