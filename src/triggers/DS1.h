#pragma once
// Burns away when asked ("SS"), which also makes another object passable (its collider is
// switched off); at the end of its lifetime a sound is silenced and it is removed.

#include "triggers/DissolveCore.h"

namespace game {

class DS1 : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DS1";
  static void reflect(platform::TypeBuilder<DS1>& t);
  DS1() : DissolveEffect(0.2f, End::SilenceAndDestroySelf) {}

  platform::ObjectRef zvuk1;  // its collider goes off with the request

  void SS();
  void SSS() { withdraw(); }
};

}  // namespace game
