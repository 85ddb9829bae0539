/*
 * Holds the groundwork for camera effects: a support check, a material factory, and the corner
 * rays for turning depth back into world positions. The output of frustumCornerRays() is meant to
 * go through cornerRowsMatrix(), which keeps the corner order as the row order.
 */
#include "atmosphere/effect_support.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace game {

bool imageEffectRuns(platform::Engine& engine, const platform::Shader* shader, bool needsDepth) {
  platform::Renderer* r = engine.module<platform::Renderer>();
  // The null tests come first because isSupported() is called through the pointer.
  if (!r || !shader || !shader->isSupported()) return false;
  if (!r->supportsImageEffects() || !r->supportsRenderTextures()) return false;
  return !needsDepth || r->supportsDepthTextures();
}

std::shared_ptr<platform::Material> effectMaterial(const std::shared_ptr<platform::Shader>& shader, const std::string& name) {
  auto m = platform::Material::create(shader, name);
  m->dontSave = true;
  return m;
}

}  // namespace game

namespace game {

using namespace platform;

std::array<Vec4, 4> frustumCornerRays(const Camera& cam) {
  const SceneObject& eye = cam.object();
  const float nearPlane = cam.nearClipPlane, farPlane = cam.farClipPlane;
  // Half the vertical angle gives the half height per unit of distance: 90 degrees gives tan(45) =
  // 1.
  const float h = std::tan(glm::radians(cam.fieldOfView * 0.5f));
  const Vec3 toRight = eye.right() * nearPlane * h * cam.aspect();
  const Vec3 toTop = eye.up() * nearPlane * h;
  const Vec3 base = eye.forward() * nearPlane;
  const Vec3 topLeft = base - toRight + toTop;
  // Distance from the eye to a far-plane corner, by similar triangles; it needs a near plane above
  // 0. The corners are equally far away, so one value serves all four. With near 1, far 100, 90
  // degrees and aspect 1, it is 1.732 * 100 = 173.2.
  const float scale = glm::length(topLeft) * farPlane / nearPlane;
  const Vec3 rays[4] = {topLeft, base + toRight + toTop, base + toRight - toTop, base - toRight - toTop};
  std::array<Vec4, 4> out;
  for (int i = 0; i < 4; ++i) out[size_t(i)] = Vec4(glm::normalize(rays[i]) * scale, 0.0f);
  return out;
}

Mat4 cornerRowsMatrix(const std::array<Vec4, 4>& rows) {
  // GLM stores columns.
  Mat4 m(1.0f);
  // Indices are swapped on purpose: rows[1] lands in m[0][1], m[1][1], m[2][1] and m[3][1].
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) m[col][row] = rows[size_t(row)][col];
  return m;
}

}  // namespace game
