#pragma once
// Swaps two objects when the "screen" body arrives, then switches itself off.

#include "triggers/OneShotSwitch.h"

namespace game {

class Trigger2OnOff : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "Trigger2OnOff";
  static void reflect(platform::TypeBuilder<Trigger2OnOff>& t);

  Trigger2OnOff();

  platform::ObjectRef onl;
  platform::ObjectRef offl;
};

}  // namespace game
