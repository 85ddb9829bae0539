#pragma once
// The chapter I ending: within 7 m of the player it opens chapter II ("NewGlavaII" = 1,
// written before the wait, so leaving the game during the fade keeps it), fades at 0.5 and
// 3 s later loads the chapter II selection "selectlevel2".

#include "flow/ProximityOutcome.h"

namespace game {

class WD : public ProximityOutcome {
public:
  static constexpr const char* kTypeName = "WD";
  static void reflect(platform::TypeBuilder<WD>& t) { t.base<ProximityOutcome>(); }
  WD() : ProximityOutcome(7.0f, 0.5f, 3.0, "selectlevel2") {}

protected:
  void firstStep() override;
};

}  // namespace game
