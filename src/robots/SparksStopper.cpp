/*
 * Waits in a coroutine, then switches emission off and leaves the object in place.
 */
#include "robots/SparksStopper.h"

#include "platform/render/particles.h"

namespace game {

platform::Routine SparksStopper::startTimed() {
  co_await platform::wait(stopAfter_);
  // Looked up after the wait, so an emitter gone by then is skipped.
  if (auto* emitter = getComponent<platform::ParticleEmitter>()) emitter->emit = false;
}

}  // namespace game

COGMARCH_REGISTER(game::SparksStopper)
