#pragma once
// The encounter lost: within 3 m of the player the distortion goes off, the screen fades
// at 0.4, `ss` appears, and 4 s later "win" loads and `thisObject` is hidden. Farther away
// the distortion stays on. Every frame in range starts another run.

#include "flow/DistortionEncounter.h"

namespace game {

class SLDeadGame : public DistortionEncounter {
public:
  static constexpr const char* kTypeName = "SLDeadGame";
  static void reflect(platform::TypeBuilder<SLDeadGame>& t);
  static constexpr float kRadius = 3.0f;

  platform::ObjectRef thisObject;  // hidden at the end
  platform::ObjectRef ss;          // shown at the end

  void everyFrame() override;
  platform::Routine ending();
};

}  // namespace game
