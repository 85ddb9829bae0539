/*
 * One endless coroutine switches the light on the same object on and off, with a random wait after
 * each change. At the default speeds a full blink takes 0.02 to 0.2 seconds.
 */
#include "atmosphere/LightFlicker.h"

#include "platform/render/light.h"

namespace game {

using namespace platform;

void LightFlicker::reflect(TypeBuilder<LightFlicker>& t) {
  t.field("minFlickerSpeed", &LightFlicker::minFlickerSpeed);
  t.field("maxFlickerSpeed", &LightFlicker::maxFlickerSpeed);
  t.field("minLightIntensity", &LightFlicker::minLightIntensity);
  t.field("maxLightIntensity", &LightFlicker::maxLightIntensity);
}

Routine LightFlicker::startTimed() {
  for (;;) {
    Light* light = getComponent<Light>();
    if (light) {
      light->setEnabled(true);
      light->intensity = engine().random().range(minLightIntensity, maxLightIntensity);
    }
    co_await wait(engine().random().range(minFlickerSpeed, maxFlickerSpeed));
    // Looked up again because the light may have been removed during the wait.
    if ((light = getComponent<Light>())) light->setEnabled(false);
    co_await wait(engine().random().range(minFlickerSpeed, maxFlickerSpeed));
  }
}

COGMARCH_REGISTER(game::LightFlicker)

}  // namespace game
