#pragma once
// Staged stones: the player walks in, a sound starts, and three sets of stones fall 1.3,
// 2.3 and 3.3 s later; the trigger goes with the last set.

#include "triggers/OneShotSwitch.h"

namespace game {

class TriggerTimer : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "TriggerTimer";
  static void reflect(platform::TypeBuilder<TriggerTimer>& t);

  TriggerTimer();

  platform::ObjectRef zvuk;
  platform::ObjectRef kamni;
  platform::ObjectRef kamni1;
  platform::ObjectRef kamni2;

  static constexpr double kKamniDelay = 1.3;   // seconds after the entry
  static constexpr double kKamni1Delay = 2.3;
  static constexpr double kKamni2Delay = 3.3;  // and the trigger's end
};

}  // namespace game
