#pragma once
// Lets the player's character controller push loose bodies: a body it walks into is set
// moving horizontally along the walk, unless the player is coming down onto it.

#include "platform/core/engine.h"

namespace game {

class FPSInteraction : public platform::Component {
public:
  static constexpr const char* kTypeName = "FPSInteraction";
  static void reflect(platform::TypeBuilder<FPSInteraction>& t);
  // A move whose vertical part is below this is a landing, not a push.
  static constexpr float kLowestPushDirection = -0.3f;

  float pushPower = 2;  // metres per second per unit of move direction

  void onControllerHit(const platform::ControllerHit& hit) override;
};

}  // namespace game
