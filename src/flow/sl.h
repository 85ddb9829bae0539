#pragma once
// The distortion follows the figure: on exactly while the player is closer than 18 m.

#include "flow/DistortionEncounter.h"

namespace game {

class sl : public DistortionEncounter {
public:
  static constexpr const char* kTypeName = "sl";
  static void reflect(platform::TypeBuilder<sl>& t) { t.base<DistortionEncounter>(); }
  static constexpr float kRadius = 18.0f;
  void everyFrame() override;
};

}  // namespace game
