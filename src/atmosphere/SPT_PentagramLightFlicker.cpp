/*
 * Drives the brightness of the Light on the same object: start() draws a random noise coordinate,
 * and everyFrame() moves along the other noise axis with time.
 */
#include "atmosphere/SPT_PentagramLightFlicker.h"

#include "platform/core/math.h"
#include "platform/render/light.h"

namespace game {

using namespace platform;

void SPT_PentagramLightFlicker::reflect(TypeBuilder<SPT_PentagramLightFlicker>& t) {
  t.field("minIntensity", &SPT_PentagramLightFlicker::minIntensity);
  t.field("maxIntensity", &SPT_PentagramLightFlicker::maxIntensity);
  t.state("random", &SPT_PentagramLightFlicker::random_);
}

void SPT_PentagramLightFlicker::start() { random_ = engine().random().range(0.0f, 65535.0f); }

void SPT_PentagramLightFlicker::everyFrame() {
  Light* light = getComponent<Light>();
  if (!light) return;
  // The clamp keeps the brightness between the two limits whatever the noise returns; with the
  // defaults, n = 0.5 gives 0.25 + 0.25 * 0.5 = 0.375.
  float n = clamp01(perlinNoise(random_, float(engine().time().time) * 6.0f));
  light->intensity = minIntensity + (maxIntensity - minIntensity) * n;
}

COGMARCH_REGISTER(game::SPT_PentagramLightFlicker)

}  // namespace game
