#pragma once
// The player walks in: a sound starts.

#include "triggers/OneShotSwitch.h"

namespace game {

class FirstMonstr2 : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "FirstMonstr2";
  static void reflect(platform::TypeBuilder<FirstMonstr2>& t);

  FirstMonstr2();

  platform::ObjectRef zvuk;
};

}  // namespace game
