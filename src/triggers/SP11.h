#pragma once
// Hides its monster when created and lets it out after LifeTime seconds of activity.

#include "triggers/DelayedMonster.h"

namespace game {

class SP11 : public DelayedMonster {
public:
  static constexpr const char* kTypeName = "SP11";
  static void reflect(platform::TypeBuilder<SP11>& t) { t.base<DelayedMonster>(); }
  SP11() : DelayedMonster(true) {}
};

}  // namespace game
