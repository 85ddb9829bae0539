/*
 * Derives a camera's matrices, pixel viewport and point conversions from its fields, its object's
 * pose and its target's size. The target size gives the pixel rect, that gives the aspect ratio,
 * and that shapes the projection the world conversions invert or apply. These results are computed
 * anew on each call, so a changed field or resized target shows at once. A view, projection or
 * aspect override replaces the derived value at its source. Drawing is left to the Renderer
 * module, with which the camera registers on creation.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace platform {

std::vector<std::pair<std::string, CameraClearFlags>> enumValues(CameraClearFlags*) {
  return {{"Skybox", CameraClearFlags::Skybox},
          {"SolidColor", CameraClearFlags::SolidColor},
          {"Depth", CameraClearFlags::Depth},
          {"Nothing", CameraClearFlags::Nothing}};
}

// Camera::main is the static lookup, so the flag reflected as "main" is the member isMain. The
// matrix and aspect overrides are not reflected.
void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("main", &Camera::isMain)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("rect", &Camera::rect)
      .field("cullingMask", &Camera::cullingMask)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depthTextureMode", &Camera::depthTextureMode)
      .field("targetTexture", &Camera::targetTexture);
}

COGMARCH_REGISTER(Camera)

// ---- matrices ---------------------------------------------------------------------------

Mat4 Camera::worldToCameraMatrix() const {
  if (viewOverride_) return *viewOverride_;
  return viewMatrixFromPose(object().position(), object().rotation());
}

Mat4 Camera::projectionMatrix() const {
  if (projectionOverride_) return *projectionOverride_;
  float a = aspect();
  if (orthographic) {
    float h = orthographicSize;
    // Size 5 with aspect 2 spans -10..10 across and -5..5 up.
    return orthographicProjection(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return perspectiveProjection(fieldOfView, a, nearClipPlane, farClipPlane);
}

float Camera::aspect() const {
  if (aspectOverride_) return *aspectOverride_;
  Rect r = pixelRect();
  // A rect without height would divide by zero, so it counts as square.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

// ---- target size ------------------------------------------------------------------------

int Camera::targetWidth() const {
  // A target texture wins over the screen; the configured size serves an engine that has no Device
  // module.
  if (targetTexture) return targetTexture->width();
  if (Device* d = engine().module<Device>()) return d->screenWidth();
  return engine().config().screenWidth;
}

int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  if (Device* d = engine().module<Device>()) return d->screenHeight();
  return engine().config().screenHeight;
}

Rect Camera::pixelRect() const {
  float w = float(targetWidth()), h = float(targetHeight());
  // The viewport is clipped to the target, then snapped to whole pixels.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  // Rounding edges instead of widths keeps neighbouring viewports flush: on 101 pixels, halves
  // become 0..51 and 51..101, where rounded widths would add up to 102.
  float px0 = std::round(x0 * w), py0 = std::round(y0 * h);
  float px1 = std::round(x1 * w), py1 = std::round(y1 * h);
  // A negative rect size ends as an empty viewport, never a negative one.
  return {px0, py0, std::max(0.0f, px1 - px0), std::max(0.0f, py1 - py0)};
}

// ---- conversions ------------------------------------------------------------------------

Vec3 Camera::screenToViewportPoint(Vec3 p) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0.0f, r.height > 0 ? (p.y - r.y) / r.height : 0.0f, p.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::viewportPointToRay(Vec2 v) const {
  Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  Vec2 ndc = v * 2.0f - 1.0f;
  Vec4 n = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 f = inv * Vec4(ndc, 1.0f, 1.0f);
  // Dividing by w undoes the perspective. The ray therefore starts on the near plane, not at the
  // camera's position.
  Vec3 nearPoint = Vec3(n) / n.w;
  Vec3 farPoint = Vec3(f) / f.w;
  Ray r;
  r.origin = nearPoint;
  r.direction = normalizedOrZero(farPoint - nearPoint);
  // When both points coincide the direction is zero; forward takes its place to keep it unit
  // length.
  if (r.direction == Vec3(0.0f)) r.direction = object().forward();
  return r;
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
  Vec3 v = screenToViewportPoint(Vec3(pixels, 0.0f));
  return viewportPointToRay(Vec2(v));
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  // The point on the line through this viewport point whose view-space z is -depth. Works
  // for perspective, orthographic and overridden (oblique) projections alike.
  Mat4 invProj = glm::inverse(projectionMatrix());
  Vec2 ndc = Vec2(v) * 2.0f - 1.0f;
  Vec4 a4 = invProj * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b4 = invProj * Vec4(ndc, 1.0f, 1.0f);
  Vec3 a = Vec3(a4) / a4.w, b = Vec3(b4) / b4.w;
  // View space looks along -z, so a point 5 metres ahead has z -5.
  float targetZ = -v.z;
  Vec3 p;
  // The line is followed by view-space z without clamping, so depths outside the clip planes work
  // too. With planes at 0.3 and 1000, depth 10 gives a factor of 9.7 / 999.7. Equal depths would
  // divide by zero, so the near point is used.
  if (std::abs(b.z - a.z) < 1e-12f) p = a;
  else p = a + (b - a) * ((targetZ - a.z) / (b.z - a.z));
  return Vec3(cameraToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Camera::screenToWorldPoint(Vec3 p) const { return viewportToWorldPoint(screenToViewportPoint(p)); }

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
  Vec4 clip = projectionMatrix() * view;
  // In perspective, w is zero for a point in the camera's own plane. Behind the camera it is
  // negative, which mirrors x and y; callers can tell by the negative z returned.
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc = Vec2(clip) / w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

// ---- rendering on request -----------------------------------------------------------------

void Camera::render() {
  if (Renderer* r = engine().module<Renderer>()) r->renderCamera(*this, true);
}

void Camera::renderWithShader(std::shared_ptr<Shader> replacement, const std::string& replacementTag) {
  if (Renderer* r = engine().module<Renderer>()) r->renderCamera(*this, true, std::move(replacement), replacementTag);
}

// ---- finding ------------------------------------------------------------------------------

Camera* Camera::main(Engine& engine) {
  for (Camera* c : engine.findComponents<Camera>())
    if (c->isMain) return c;
  return nullptr;
}

std::vector<Camera*> Camera::all(Engine& engine) {
  std::vector<Camera*> out;
  if (Renderer* r = engine.module<Renderer>()) {
    out = r->cameras();
  } else {
    for (Camera* c : engine.findComponents<Camera>())
      if (c->isActiveAndEnabled() && !c->object().isTemplate()) out.push_back(c);
  }
  // Stable, so cameras of equal depth keep the order they arrived in and do not swap places on the
  // target.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::onCreate() {
  // Registration follows the component's lifetime, not its enabled flag; onDestroy must undo it
  // because the renderer is given a raw pointer.
  if (Renderer* r = engine().module<Renderer>()) r->add(this);
}

void Camera::onDestroy() {
  if (Renderer* r = engine().module<Renderer>()) r->remove(this);
}

}  // namespace platform
