#pragma once
// Cameras: a view of the scene drawn every frame into the screen or a render texture.
//
// Conventions:
//   - The camera looks along its object's forward (+z of the left-handed world).
//   - View space (worldToCameraMatrix) is the OpenGL one: the camera looks along -z,
//     x right, y up; the projection maps to clip depth -1 (near) .. 1 (far). The oblique
//     near-plane formula works on these matrices as published.
//   - Screen points are pixels of the camera's target (the screen, or targetTexture) with
//     the origin at the bottom left, y up; viewport points are 0..1 of the camera's rect.
//     A point's z is its distance in front of the camera along its forward axis (metres).
//   - The main camera (Camera::main) is the first active, enabled Camera, in scene order,
//     whose `main` field is set. Drawing order and object names play no part: a scene says
//     which camera is main, so an overlay or render-texture camera never takes over the
//     pointer's rays or the effects aimed at the main camera.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/device/screen_space.h"
#include "platform/render/render_kinds.h"
#include "platform/render/view_math.h"

namespace platform {

class Engine;
class RenderTexture;
class Shader;

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// Flags of Camera::depthTextureMode (combine with |).
enum DepthTextureModeFlags : int {
  kDepthTextureNone = 0,
  kDepthTextureDepth = 1,
  kDepthTextureDepthNormals = 2,
};

class Camera : public Component {
public:
  static constexpr const char* kTypeName = "Camera";
  static void reflect(TypeBuilder<Camera>& t);

  // ---- settable fields ----
  bool isMain = false;           // "main" in scene files: may be Camera::main
  float fieldOfView = 60.0f;     // vertical, degrees, (0, 180)
  float nearClipPlane = 0.3f;    // metres, > 0
  float farClipPlane = 1000.0f;  // metres, > near
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in metres, when orthographic
  Rect rect{0, 0, 1, 1};          // viewport on the target, 0..1 from the bottom left
  uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn: bit n = layer n
  float depth = 0;                // cameras draw in increasing depth order
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  int depthTextureMode = kDepthTextureNone;  // DepthTextureModeFlags
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // ---- matrices ----
  // View matrix: from the object's pose unless overridden (then fixed until reset).
  Mat4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const Mat4& m) { viewOverride_ = m; }
  void resetWorldToCameraMatrix() { viewOverride_.reset(); }
  Mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
  // Projection: from fieldOfView / orthographicSize, aspect and the clip planes unless
  // overridden.
  Mat4 projectionMatrix() const;
  void setProjectionMatrix(const Mat4& m) { projectionOverride_ = m; }
  void resetProjectionMatrix() { projectionOverride_.reset(); }
  bool hasProjectionOverride() const { return projectionOverride_.has_value(); }
  Frustum frustum() const { return Frustum::fromMatrix(projectionMatrix() * worldToCameraMatrix()); }

  // width / height of the pixel rect unless set; resetAspect returns to that.
  float aspect() const;
  void setAspect(float a) { aspectOverride_ = a; }
  void resetAspect() { aspectOverride_.reset(); }

  // ---- target size ----
  int targetWidth() const;   // pixels of the screen or the target texture
  int targetHeight() const;
  Rect pixelRect() const;    // rect in target pixels (whole pixels, bottom-left origin)
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }

  // ---- conversions (see the conventions above) ----
  Ray screenPointToRay(Vec2 pixels) const;
  Ray viewportPointToRay(Vec2 viewport) const;
  Vec3 screenToWorldPoint(Vec3 pixelsAndDepth) const;
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 viewportToWorldPoint(Vec3 viewportAndDepth) const;
  Vec3 worldToViewportPoint(Vec3 world) const;
  Vec3 screenToViewportPoint(Vec3 pixels) const;
  Vec3 viewportToScreenPoint(Vec3 viewport) const;

  // ---- rendering on request ----
  // Draws this camera now, whether or not it is enabled (a disabled camera is drawn
  // only this way). With a replacement shader, only renderers whose material's shader has
  // the tag `replacementTag` are drawn ("" = all), each with `replacement`.
  void render();
  void renderWithShader(std::shared_ptr<Shader> replacement, const std::string& replacementTag);

  // ---- finding ----
  // The main camera (see the conventions above), or null when no active, enabled camera
  // is marked main.
  static Camera* main(Engine& engine);
  // Every active, enabled camera, in drawing order (depth, then creation order).
  static std::vector<Camera*> all(Engine& engine);

  void onCreate() override;
  void onDestroy() override;

private:
  std::optional<Mat4> viewOverride_;
  std::optional<Mat4> projectionOverride_;
  std::optional<float> aspectOverride_;
};

}  // namespace platform
