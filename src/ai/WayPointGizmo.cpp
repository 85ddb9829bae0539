/*
 * Rebuilds a line from the route's points after each frame, on a renderer that is found or added
 * at creation.
 */
#include "ai/WayPointGizmo.h"

#include "platform/render/renderers.h"

namespace game {

void WayPointGizmo::reflect(platform::TypeBuilder<WayPointGizmo>& t) {
  t.field("waypoints", &WayPointGizmo::waypoints);
}

void WayPointGizmo::onCreate() {
  // A renderer the object already has keeps its own width.
  if (getComponent<platform::LineRenderer>()) return;
  auto* line = object().addComponent<platform::LineRenderer>();
  line->setWidth(kWidth, kWidth);
}

void WayPointGizmo::afterFrame() {
  auto* line = getComponent<platform::LineRenderer>();
  if (!line) return;
  std::vector<platform::Vec3> points;
  // Points that are gone are skipped, so the line joins their neighbours directly.
  for (const platform::ObjectRef& p : waypoints)
    if (platform::SceneObject* o = p.get()) points.push_back(o->position());
  line->useWorldSpace = true;
  line->positions = std::move(points);
}

}  // namespace game

COGMARCH_REGISTER(game::WayPointGizmo)
