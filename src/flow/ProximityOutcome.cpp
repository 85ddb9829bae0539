/*
 * Measures the distance to the player each frame and, inside the radius, starts a coroutine. Its
 * co_await returns control to the engine, so frames go on and the fade can show before the load.
 */
#include "flow/ProximityOutcome.h"

#include "flow/FadeInOut.h"
#include "platform/scene/scene_store.h"

namespace game {

void ProximityOutcome::reflect(platform::TypeBuilder<ProximityOutcome>& t) {
  t.field("player", &ProximityOutcome::player);
  t.field("playerTarget", &ProximityOutcome::playerTarget);
}

void ProximityOutcome::everyFrame() {
  platform::SceneObject* p = player.get();
  if (!p) return;
  if (glm::distance(object().position(), p->position()) < radius_) startRoutine(outcome(), "outcome");
}

platform::Routine ProximityOutcome::outcome() {
  firstStep();
  FadeInOut::fadeToBlack(fadeSpeed_);
  co_await platform::wait(wait_);
  engine().scenes().load(target_);
}

}  // namespace game
