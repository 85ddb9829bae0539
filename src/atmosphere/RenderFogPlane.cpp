/*
 * Fits a quad just beyond a camera's near plane and gives its material the corner rays and the
 * camera position each frame. onEnable numbers the vertices through their texture coordinates, and
 * everyFrame fills the matrix whose rows those numbers refer to, or disables the component when
 * the effect cannot run. Placement is in local space, so it counts on the object's parent sharing
 * the camera's position and axes.
 */
#include "atmosphere/RenderFogPlane.h"

#include <cmath>

#include "atmosphere/effect_support.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace game {

using namespace platform;

void RenderFogPlane::reflect(TypeBuilder<RenderFogPlane>& t) {
  t.field("cameraForRay", &RenderFogPlane::cameraForRay);
  t.state("frustumCorners", &RenderFogPlane::frustumCorners_);
  t.state("CAMERA_ASPECT_RATIO", &RenderFogPlane::CAMERA_ASPECT_RATIO);
  t.state("CAMERA_NEAR", &RenderFogPlane::CAMERA_NEAR);
  t.state("CAMERA_FAR", &RenderFogPlane::CAMERA_FAR);
  t.state("CAMERA_FOV", &RenderFogPlane::CAMERA_FOV);
  t.state("mesh", &RenderFogPlane::mesh_);
  t.state("uv", &RenderFogPlane::uv_);
}

Mat4 RenderFogPlane::frustumCornersMatrix() const {
  std::array<Vec4, 4> rows;
  for (size_t i = 0; i < 4; ++i) rows[i] = frustumCorners_[i];
  return cornerRowsMatrix(rows);
}

void RenderFogPlane::onEnable() {
  if (auto* r = getComponent<MeshRenderer>()) r->setEnabled(true);
  if (auto* filter = getComponent<MeshFilter>(); filter && filter->sharedMesh) {
    // The corner numbers go into this plane's own copy: written into a shared quad they
    // would scramble the texture coordinates of every other quad in the level.
    mesh_ = filter->mesh();
    // Each vertex carries the row number of its corner ray, so the mesh's vertices must run
    // top-right, top-left, bottom-right, bottom-left. A mesh without exactly four vertices keeps
    // its own coordinates.
    uv_ = {{1, 1}, {0, 0}, {2, 2}, {3, 3}};
    if (mesh_->vertexCount() == uv_.size()) mesh_->uv = uv_;
  }
  if (!cameraForRay) cameraForRay = Camera::main(engine());
}

void RenderFogPlane::everyFrame() {
  auto* renderer = getComponent<MeshRenderer>();
  auto material = renderer ? renderer->sharedMaterial() : nullptr;
  if (!material || !imageEffectRuns(engine(), material->shader().get(), true)) {
    setEnabled(false);
    return;
  }
  if (!renderer->enabled()) return;
  Camera* cam = cameraForRay ? cameraForRay.get() : Camera::main(engine());
  if (!cam) return;
  frustumCorners_.assign(4, Vec4(0.0f));
  CAMERA_NEAR = cam->nearClipPlane;
  CAMERA_FAR = cam->farClipPlane;
  CAMERA_FOV = cam->fieldOfView;
  CAMERA_ASPECT_RATIO = cam->aspect();

  const SceneObject& eye = cam->object();
  // Half the vertical angle gives half the height at distance 1. With 60 degrees, a near plane at
  // 0.3 and an aspect of 16:9, h is about 0.577, toTop about 0.173 long and toRight about 0.308.
  const float h = std::tan(glm::radians(CAMERA_FOV * 0.5f));
  const Vec3 toRight = eye.right() * CAMERA_NEAR * h * CAMERA_ASPECT_RATIO;
  const Vec3 toTop = eye.up() * CAMERA_NEAR * h;

  Vec3 p = object().localPosition();
  // The small extra depth keeps the quad from being clipped by the near plane itself.
  object().setLocalPosition({p.x, p.y, CAMERA_NEAR + 0.0001f});
  // The turn of 270 degrees about x stands a flat mesh upright, so its local z scale carries the
  // screen height and y can stay 1.
  object().setLocalScale({glm::length(toRight * 0.5f), 1.0f, glm::length(toTop * 0.5f)});
  object().setLocalEulerAngles({270.0f, 0.0f, 0.0f});

  const auto rays = frustumCornerRays(*cam);
  frustumCorners_.assign(rays.begin(), rays.end());
  material->setMatrix("_FrustumCornersWS", frustumCornersMatrix());
  material->setVector("_CameraWS", Vec4(eye.position(), 1.0f));
}

COGMARCH_REGISTER(game::RenderFogPlane)

}  // namespace game
