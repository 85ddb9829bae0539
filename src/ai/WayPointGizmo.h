#pragma once
// Shows a route as a debug line: a LineRenderer on its own object (added when missing)
// through its points, in list order, kept up to date every frame so moved points show.

#include <vector>

#include "platform/core/engine.h"

namespace game {

class WayPointGizmo : public platform::Component {
public:
  static constexpr const char* kTypeName = "WayPointGizmo";
  static void reflect(platform::TypeBuilder<WayPointGizmo>& t);

  std::vector<platform::ObjectRef> waypoints;

  static constexpr float kWidth = 0.05f;  // metres, for a line this component adds itself

  void onCreate() override;
  void afterFrame() override;
};

}  // namespace game
