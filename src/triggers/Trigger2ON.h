#pragma once
// The player walks in: a sound and a fall of stones, once.

#include "triggers/OneShotSwitch.h"

namespace game {

class Trigger2ON : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "Trigger2ON";
  static void reflect(platform::TypeBuilder<Trigger2ON>& t);

  Trigger2ON();

  platform::ObjectRef zvuk;
  platform::ObjectRef kamni;
};

}  // namespace game
