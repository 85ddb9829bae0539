#pragma once
// A monster and two cubes stand there from the start and vanish as the player walks in.

#include "triggers/OneShotSwitch.h"

namespace game {

class LifeMonstr : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "LifeMonstr";
  static void reflect(platform::TypeBuilder<LifeMonstr>& t);

  LifeMonstr();

  platform::ObjectRef monster;
  platform::ObjectRef cub;
  platform::ObjectRef cub1;
};

}  // namespace game
