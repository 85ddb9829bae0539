/*
 * Projects the corners of boxes through a camera, to measure their screen rectangle or to find a
 * field of view that holds them. Both functions share one corner walk but treat corners behind the
 * camera differently: guiRectOf gives up on the box, while fittingFieldOfView leaves such a corner
 * out.
 */
#include "flow/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
template <class Fn>
bool forCorners(const platform::Bounds& box, Fn&& fn) {
  const platform::Vec3 mn = box.min(), mx = box.max();
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min or max on one axis: i = 5 (binary 101) gives max x, min y, max z.
    const platform::Vec3 p((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    if (!fn(p)) return false;
  }
  return true;
}
}  // namespace

std::optional<platform::Rect> guiRectOf(const platform::Camera& camera, const platform::Bounds& box) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const bool seen = forCorners(box, [&](platform::Vec3 p) {
    const platform::Vec3 s = camera.worldToScreenPoint(p);
    if (s.z <= 0) return false;
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y);
    y1 = std::max(y1, s.y);
    return true;
  });
  if (!seen) return std::nullopt;
  const platform::Rect screen{x0, y0, x1 - x0, y1 - y0};
  return platform::screenToGuiRect(screen, float(camera.targetHeight()));
}

float fittingFieldOfView(const platform::Camera& camera, const std::vector<platform::Bounds>& boxes, float margin,
                         float atLeast) {
  const platform::Mat4 view = camera.worldToCameraMatrix();
  const float aspect = std::max(camera.aspect(), 1e-3f);
  const float keep = 1.0f - 2.0f * std::clamp(margin, 0.0f, 0.45f);
  // Works with the tangent of the half angle: y = 5 at depth 10 with keep 0.8 needs 0.625, about
  // 64 degrees in full.
  float needed = std::tan(atLeast * 0.5f * float(M_PI) / 180.0f);
  for (const platform::Bounds& b : boxes)
    forCorners(b, [&](platform::Vec3 p) {
      const platform::Vec4 v = view * platform::Vec4(p, 1.0f);
      const float depth = -v.z;  // the view space looks along -z
      if (depth <= camera.nearClipPlane) return true;
      needed = std::max(needed, std::abs(v.y) / depth / keep);
      needed = std::max(needed, std::abs(v.x) / (depth * aspect) / keep);
      return true;
    });
  return std::min(2.0f * std::atan(needed) * 180.0f / float(M_PI), 150.0f);
}

}  // namespace game
