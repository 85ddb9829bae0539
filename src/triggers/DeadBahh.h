#pragma once
// A fall of stones: once the player stands in the volume a rumble starts and five sets of
// stones come down over the next five seconds (1.3, 2, 3.1, 4.3 and 4.9 s later); the
// trigger goes with the last set.

#include "triggers/OneShotSwitch.h"

namespace game {

class DeadBahh : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "DeadBahh";
  static void reflect(platform::TypeBuilder<DeadBahh>& t);

  DeadBahh();

  platform::ObjectRef zvuk;
  platform::ObjectRef kamni;
  platform::ObjectRef kamni1;
  platform::ObjectRef kamni2;
  platform::ObjectRef kamni3;
  platform::ObjectRef kamni4;

  static constexpr double kKamniDelay = 1.3;  // seconds after the player is first found inside
  static constexpr double kKamni1Delay = 2.0;
  static constexpr double kKamni2Delay = 3.1;
  static constexpr double kKamni3Delay = 4.3;
  static constexpr double kKamni4Delay = 4.9;  // and the trigger's end
};

}  // namespace game
