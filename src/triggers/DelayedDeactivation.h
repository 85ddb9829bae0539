#pragma once
// Switches its own object off a while after it starts (an effect that ends by itself).

#include "platform/core/engine.h"

namespace game {

class DelayedDeactivation : public platform::Component {
public:
  static constexpr const char* kTypeName = "DelayedDeactivation";
  static void reflect(platform::TypeBuilder<DelayedDeactivation>& t);

  float delay = 2.0f;  // seconds after the start

  platform::Routine startTimed() override;
};

}  // namespace game
