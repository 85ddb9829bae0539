#pragma once
// The encounter survived: within 4 m of the player the death camera comes on, the screen
// fades at 0.4, `thisObject1` appears and 3 s later "selectlevel" loads. Farther away the
// distortion is switched on; this one never switches it off. Every frame in range starts
// another run.

#include "flow/DistortionEncounter.h"

namespace game {

class SLWin : public DistortionEncounter {
public:
  static constexpr const char* kTypeName = "SLWin";
  static void reflect(platform::TypeBuilder<SLWin>& t);
  static constexpr float kRadius = 4.0f;

  platform::ObjectRef thisObject;   // settable, but nothing uses it
  platform::ObjectRef thisObject1;  // shown at the end
  platform::ObjectRef CameraDead;   // the death camera's object

  void everyFrame() override;
  platform::Routine ending();
};

}  // namespace game
