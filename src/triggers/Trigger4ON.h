#pragma once
// The player walks in: a sound and three sets of stones, hidden until then.

#include "triggers/OneShotSwitch.h"

namespace game {

class Trigger4ON : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "Trigger4ON";
  static void reflect(platform::TypeBuilder<Trigger4ON>& t);

  Trigger4ON();

  platform::ObjectRef zvuk;
  platform::ObjectRef kamni;
  platform::ObjectRef kamni1;
  platform::ObjectRef kamni2;
};

}  // namespace game
