#pragma once
// The end of level 1. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "Load2".

#include "flow/ProximityOutcome.h"

namespace game {

class Win1 : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "Win1";
  static void reflect(platform::TypeBuilder<Win1>& t) { t.base<ProximityOutcome>(); }
  Win1() : ProximityOutcome(100.0f, 0.2f, 3.0, "Load2") {}
};

}  // namespace game
