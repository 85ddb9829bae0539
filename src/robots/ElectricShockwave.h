#pragma once
// A shockwave effect of the object cache: switches itself off a while after each
// activation, which hands it back.

#include "platform/core/engine.h"

namespace game {

class ElectricShockwave : public platform::Component {
public:
  static constexpr const char* kTypeName = "ElectricShockwave";
  static void reflect(platform::TypeBuilder<ElectricShockwave>& t);

  float autoDisableAfter = 2;  // seconds

  void onEnable() override;

private:
  platform::Routine switchOffLater();
};

}  // namespace game
