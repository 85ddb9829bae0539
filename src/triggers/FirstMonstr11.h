#pragma once
// A sound held back from the start of the level until the player walks in.

#include "triggers/OneShotSwitch.h"

namespace game {

class FirstMonstr11 : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "FirstMonstr11";
  static void reflect(platform::TypeBuilder<FirstMonstr11>& t);

  FirstMonstr11();

  platform::ObjectRef zvuk;
};

}  // namespace game
