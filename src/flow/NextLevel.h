#pragma once
// An exit volume: any body entering its trigger volume, whatever its tag, loads the level
// selection "selectlevel" at once.

#include "platform/core/engine.h"

namespace game {

class NextLevel : public platform::Component {
public:
  static constexpr const char* kTypeName = "NextLevel";
  static void reflect(platform::TypeBuilder<NextLevel>&) {}
  void onVolumeEnter(platform::Collider& other) override;
};

}  // namespace game
