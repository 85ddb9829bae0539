/*
 * Sets a material's glow every frame to twice the remaining share of health times a blink factor.
 * The reciprocal of the maximum is taken once in start, so later changes to maxHealth do not reach
 * the display.
 */
#include "robots/HealthFlash.h"

namespace game {

void HealthFlash::reflect(platform::TypeBuilder<HealthFlash>& t) {
  t.field("playerHealth", &HealthFlash::playerHealth);
  t.field("healthMaterial", &HealthFlash::healthMaterial);
  t.state("healthBlink", &HealthFlash::healthBlink);
  t.state("oneOverMaxHealth", &HealthFlash::oneOverMaxHealth);
}

void HealthFlash::start() {
  if (Health* h = playerHealth.get()) oneOverMaxHealth = 1.0f / h->maxHealth;
}

void HealthFlash::everyFrame() {
  Health* h = playerHealth.get();
  if (!h) return;
  float share = h->health * oneOverMaxHealth;
  // Uses the blink of the frame before, since it is renewed below. At 80 of 100 points the glow is
  // 2 * 0.8 * 1 = 1.6.
  if (healthMaterial) healthMaterial->setFloat(kSelfIllumination, 2.0f * share * healthBlink);
  // Below the low mark: a triangle wave 0..2..0 with a period of 2/3 s.
  healthBlink = share >= kLowHealth
                    ? 1.0f
                    : platform::pingPong(static_cast<float>(engine().time().time) * 6.0f, 2.0f);
}

}  // namespace game

COGMARCH_REGISTER(game::HealthFlash)
