#pragma once
// Back to the main menu. Within 100.0f m of the player: fade at 0.2f, 3.0 s later load "MainMenu".

#include "flow/ProximityOutcome.h"

namespace game {

class WinTOTU : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "WinTOTU";
  static void reflect(platform::TypeBuilder<WinTOTU>& t) { t.base<ProximityOutcome>(); }
  WinTOTU() : ProximityOutcome(100.0f, 0.2f, 3.0, "MainMenu") {}
};

}  // namespace game
