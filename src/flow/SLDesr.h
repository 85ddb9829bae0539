#pragma once
// A figure taken away with a sound once the player is within 3 m; the distortion stays on
// until then.

#include "flow/PickupEncounter.h"

namespace game {

class SLDesr : public PickupEncounter {
public:
  static constexpr const char* kTypeName = "SLDesr";
  static void reflect(platform::TypeBuilder<SLDesr>& t) { t.base<PickupEncounter>(); }
  SLDesr() : PickupEncounter(3.0f) {}
};

}  // namespace game
