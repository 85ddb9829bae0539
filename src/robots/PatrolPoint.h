#pragma once
// A marker of a patrol route. Its position is read from its own transform at creation and
// again whenever the route searches for the closest point, so markers may be moved.

#include "platform/core/engine.h"

namespace game {

class PatrolPoint : public platform::Component {
public:
  static constexpr const char* kTypeName = "PatrolPoint";
  static void reflect(platform::TypeBuilder<PatrolPoint>& t) { t.field("position", &PatrolPoint::position); }

  platform::Vec3 position{0.0f};

  void onCreate() override { position = object().position(); }
};

}  // namespace game
