#pragma once
// A walker on foot: it moves every physics step, walks with "walk" and stares with "idle".

#include "ai/PointWalker.h"

namespace game {

class oneWayPoint : public PointWalker {
public:
  static constexpr const char* kTypeName = "oneWayPoint";
  static void reflect(platform::TypeBuilder<oneWayPoint>& t) { t.base<PointWalker>(); }

  oneWayPoint() : PointWalker("walk", "idle") {}
  void everyPhysicsStep() override { walk(); }
};

}  // namespace game
