#pragma once
// A sound for the body tagged "Player1" only.

#include "triggers/OneShotSwitch.h"

namespace game {

class RNDTriger : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "RNDTriger";
  static void reflect(platform::TypeBuilder<RNDTriger>& t);

  RNDTriger();

  platform::ObjectRef zvuk;
};

}  // namespace game
