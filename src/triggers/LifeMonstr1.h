#pragma once
// The player walks in: one monster vanishes and another takes its place.

#include "triggers/OneShotSwitch.h"

namespace game {

class LifeMonstr1 : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "LifeMonstr1";
  static void reflect(platform::TypeBuilder<LifeMonstr1>& t);

  LifeMonstr1();

  platform::ObjectRef monster;
  platform::ObjectRef monsterr;
};

}  // namespace game
