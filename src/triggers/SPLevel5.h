#pragma once
// Hides its monster when created and lets it out after LifeTime seconds of activity.

#include "triggers/DelayedMonster.h"

namespace game {

class SPLevel5 : public DelayedMonster {
public:
  static constexpr const char* kTypeName = "SPLevel5";
  static void reflect(platform::TypeBuilder<SPLevel5>& t) { t.base<DelayedMonster>(); }
  SPLevel5() : DelayedMonster(true) {}
};

}  // namespace game
