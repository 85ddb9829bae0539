#pragma once
// The end of level 6, on to the win screen. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "LoadWin".

#include "flow/ProximityOutcome.h"

namespace game {

class Win6 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "Win6";
  static void reflect(platform::TypeBuilder<Win6>& t) { t.base<ProximityOutcome>(); }
  Win6() : ProximityOutcome(100.0f, 0.2f, 3.0, "LoadWin") {}
};

}  // namespace game
