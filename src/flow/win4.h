#pragma once
// The end of level 4. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "Load5".

#include "flow/ProximityOutcome.h"

namespace game {

class win4 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "win4";
  static void reflect(platform::TypeBuilder<win4>& t) { t.base<ProximityOutcome>(); }
  win4() : ProximityOutcome(100.0f, 0.2f, 3.0, "Load5") {}
};

}  // namespace game
