#pragma once
// Lets its monster out after LifeTime seconds of activity; the monster keeps the state the scene gave it until then.

#include "triggers/DelayedMonster.h"

namespace game {

class SP2 : public DelayedMonster {
public:
  static constexpr const char* kTypeName = "SP2";
  static void reflect(platform::TypeBuilder<SP2>& t) { t.base<DelayedMonster>(); }
  SP2() : DelayedMonster(false) {}
};

}  // namespace game
