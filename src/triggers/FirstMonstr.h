#pragma once
// The player walks in: the monster and two cubes appear, a third cube goes.

#include "triggers/OneShotSwitch.h"

namespace game {

class FirstMonstr : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "FirstMonstr";
  static void reflect(platform::TypeBuilder<FirstMonstr>& t);

  FirstMonstr();

  platform::ObjectRef monster;
  platform::ObjectRef cub;
  platform::ObjectRef cub1;
  platform::ObjectRef cub2;
};

}  // namespace game
