/*
 * Holds a level that the Blink message flips between 0 and 1, and passes it on just before
 * drawing; without a renderer or material nothing is written.
 */
#include "robots/SelfIlluminationBlink.h"

#include "platform/render/renderers.h"

namespace game {

void SelfIlluminationBlink::reflect(platform::TypeBuilder<SelfIlluminationBlink>& t) {
  t.field("blink", &SelfIlluminationBlink::blink);
  t.message("Blink", &SelfIlluminationBlink::Blink);
}

void SelfIlluminationBlink::beforeRender(platform::Camera&) {
  auto* r = getComponent<platform::RendererComponent>();
  if (!r) return;
  if (auto m = r->sharedMaterial()) m->setFloat(kStrengthProperty, blink);
}

}  // namespace game

COGMARCH_REGISTER(game::SelfIlluminationBlink)
