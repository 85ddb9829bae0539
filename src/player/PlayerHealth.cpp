/*
 * Keeps the health count and applies the effects of death. SubtractHealth only changes the number;
 * everyFrame notices that it has run out and acts.
 */
#include "player/PlayerHealth.h"

#include "platform/packages/character_motor.h"

namespace game {

void PlayerHealth::reflect(platform::TypeBuilder<PlayerHealth>& t) {
  t.field("health", &PlayerHealth::health);
  t.message("SubtractHealth", &PlayerHealth::SubtractHealth);
}

void PlayerHealth::SubtractHealth(float healthAmount) { health -= healthAmount; }

void PlayerHealth::everyFrame() {
  if (health > 0) return;
  // Everything from here repeats in each dead frame, so control given back elsewhere is taken away
  // again.
  health = 0;
  object().setLayer(kDeadLayer);
  auto* motor = getComponent<platform::CharacterMotor>();
  if (motor) motor->canControl = false;
  if (!motor && !warned_) {
    warned_ = true;
    engine().log().warning("The player has no character motor to take control from: " + object().name(),
                           platform::ObjectRef(&object()));
  }
}

COGMARCH_REGISTER(game::PlayerHealth)

}  // namespace game
