#pragma once
// The end of level 5. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "Load6".

#include "flow/ProximityOutcome.h"

namespace game {

class win5 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "win5";
  static void reflect(platform::TypeBuilder<win5>& t) { t.base<ProximityOutcome>(); }
  win5() : ProximityOutcome(100.0f, 0.2f, 3.0, "Load6") {}
};

}  // namespace game
