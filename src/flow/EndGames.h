#pragma once
// On to the last ending. Within 100.0f m of the player: fade at 0.2f, 2.0 s later load "theend".

#include "flow/ProximityOutcome.h"

namespace game {

class EndGames : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "EndGames";
  static void reflect(platform::TypeBuilder<EndGames>& t) { t.base<ProximityOutcome>(); }
  EndGames() : ProximityOutcome(100.0f, 0.2f, 2.0, "theend") {}
};

}  // namespace game
