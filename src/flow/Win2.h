#pragma once
// The end of level 2. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "Load3".

#include "flow/ProximityOutcome.h"

namespace game {

class Win2 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "Win2";
  static void reflect(platform::TypeBuilder<Win2>& t) { t.base<ProximityOutcome>(); }
  Win2() : ProximityOutcome(100.0f, 0.2f, 3.0, "Load3") {}
};

}  // namespace game
