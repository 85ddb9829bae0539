#pragma once
// The end of level 3. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "Load4".

#include "flow/ProximityOutcome.h"

namespace game {

class win3 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "win3";
  static void reflect(platform::TypeBuilder<win3>& t) { t.base<ProximityOutcome>(); }
  win3() : ProximityOutcome(100.0f, 0.2f, 3.0, "Load4") {}
};

}  // namespace game
