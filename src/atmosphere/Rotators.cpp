/*
 * Turns objects at a rate their class supplies: Spinner asks turnsNow() first and turnPerSecond()
 * after it, so a new kind only overrides those two. Turning missed while turnsNow() is false is
 * not caught up.
 */
#include "atmosphere/Rotators.h"

#include "platform/render/renderers.h"

namespace game {

using namespace platform;

void Spinner::everyFrame() {
  // Scaling by frame time keeps the speed independent of frame rate: 4 degrees per second over
  // 0.02 seconds is 0.08 degrees.
  if (turnsNow()) object().rotate(turnPerSecond() * engine().time().deltaTime);
}

void SimpleRotate::reflect(TypeBuilder<SimpleRotate>& t) {
  t.base<Spinner>();
  t.field("speed", &SimpleRotate::speed);
}

bool SimpleRotate::turnsNow() const {
  auto* r = getComponent<RendererComponent>();
  // An object without a renderer of its own does not turn at all.
  return r && r->isVisible();
}

void fanRotate::reflect(TypeBuilder<fanRotate>& t) {
  t.base<Spinner>();
  t.field("rotationSpeed", &fanRotate::rotationSpeed);
}

void FanRotate::reflect(TypeBuilder<FanRotate>& t) {
  t.field("thisMesh", &FanRotate::thisMesh);
  t.field("uvs", &FanRotate::uvs);
}

COGMARCH_REGISTER(game::Spinner)
COGMARCH_REGISTER(game::Rotate)
COGMARCH_REGISTER(game::SimpleRotate)
COGMARCH_REGISTER(game::fanRotate)
COGMARCH_REGISTER(game::FanRotate)

}  // namespace game
