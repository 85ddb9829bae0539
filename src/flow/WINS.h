#pragma once
// Into level 1 again. Within 5.0f m of the player: fade at 0.2f, 3.0 s later load "Load1".

#include "flow/ProximityOutcome.h"

namespace game {

class WINS : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "WINS";
  static void reflect(platform::TypeBuilder<WINS>& t) { t.base<ProximityOutcome>(); }
  WINS() : ProximityOutcome(5.0f, 0.2f, 3.0, "Load1") {}
};

}  // namespace game
