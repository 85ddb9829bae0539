#pragma once
// Hides its monster when created and lets it out after LifeTime seconds of activity.

#include "triggers/DelayedMonster.h"

namespace game {

class SP : public DelayedMonster {
public:
  static constexpr const char* kTypeName = "SP";
  static void reflect(platform::TypeBuilder<SP>& t) { t.base<DelayedMonster>(); }
  SP() : DelayedMonster(true) {}
};

}  // namespace game
