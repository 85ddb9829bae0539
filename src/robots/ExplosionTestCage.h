#pragma once
// A test booth for explosions: the player stepping into its volume sets one off (a plain
// copy, not one of the cache's).

#include "platform/core/engine.h"

namespace game {

class ExplosionTestCage : public platform::Component {
public:
  static constexpr const char* kTypeName = "ExplosionTestCage";
  static void reflect(platform::TypeBuilder<ExplosionTestCage>& t);

  platform::ObjectRef explTemplate;

  void onVolumeEnter(platform::Collider& other) override;
};

}  // namespace game
