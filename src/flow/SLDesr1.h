#pragma once
// A figure taken away with a sound once the player is within 5 m; the distortion stays on
// until then.

#include "flow/PickupEncounter.h"

namespace game {

class SLDesr1 : public PickupEncounter {
public:
  static constexpr const char* kTypeName = "SLDesr1";
  static void reflect(platform::TypeBuilder<SLDesr1>& t) { t.base<PickupEncounter>(); }
  SLDesr1() : PickupEncounter(5.0f) {}
};

}  // namespace game
