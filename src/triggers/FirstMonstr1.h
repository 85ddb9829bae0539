#pragma once
// The player walks in: a sound stops.

#include "triggers/OneShotSwitch.h"

namespace game {

class FirstMonstr1 : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "FirstMonstr1";
  static void reflect(platform::TypeBuilder<FirstMonstr1>& t);

  FirstMonstr1();

  platform::ObjectRef zvuk;
};

}  // namespace game
