#pragma once
// Back to the level selection. Within 100.0f m of the player: fade at 0.2f, 2.0 s later load "selectlevel".

#include "flow/ProximityOutcome.h"

namespace game {

class Wni4_5 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "Wni4-5";
  static void reflect(platform::TypeBuilder<Wni4_5>& t) { t.base<ProximityOutcome>(); }
  Wni4_5() : ProximityOutcome(100.0f, 0.2f, 2.0, "selectlevel") {}
};

}  // namespace game
