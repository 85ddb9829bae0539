#pragma once
// The player walks in: a monster and two cubes appear, two other cubes go.

#include "triggers/OneShotSwitch.h"

namespace game {

class xTriggerLevel3 : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "xTriggerLevel3";
  static void reflect(platform::TypeBuilder<xTriggerLevel3>& t);

  xTriggerLevel3();

  platform::ObjectRef monster;
  platform::ObjectRef cub;
  platform::ObjectRef cub1;
  platform::ObjectRef cub2;
  platform::ObjectRef cub3;
};

}  // namespace game
