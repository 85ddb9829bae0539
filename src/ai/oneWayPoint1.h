#pragma once
// A flyer: it moves every frame and shows "fly" whether it travels or hovers to stare.

#include "ai/PointWalker.h"

namespace game {

class oneWayPoint1 : public PointWalker {
public:
  static constexpr const char* kTypeName = "oneWayPoint1";
  static void reflect(platform::TypeBuilder<oneWayPoint1>& t) { t.base<PointWalker>(); }

  oneWayPoint1() : PointWalker("fly", "fly") {}
  void everyFrame() override { walk(); }
};

}  // namespace game
