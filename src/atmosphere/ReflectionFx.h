#pragma once
// Planar floor reflection: each frame the nearest visible mirror surface is chosen, the
// scene is drawn mirrored in its plane by a hidden camera into a texture, and that
// texture goes to the reflective materials. The mirrored camera's near plane is the
// surface plane itself (an oblique projection), so nothing below the floor shows in it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {
class Camera;
}

namespace game {

// The standard reflection in the plane (n, d) with n·x + d = 0, n of unit length.
platform::Mat4 reflectionMatrix(platform::Vec4 plane);
// `projection` with its near plane replaced by `clipPlane` (in view space): what lies
// behind that plane is clipped, the far plane stays as close to the original as it can.
platform::Mat4 obliqueProjection(const platform::Mat4& projection, platform::Vec4 clipPlane);

class ReflectionFx : public platform::Component {
public:
  static constexpr const char* kTypeName = "ReflectionFx";
  static constexpr const char* kReplacementTag = "Reflection";
  static void reflect(platform::TypeBuilder<ReflectionFx>& t);

  std::vector<platform::ObjectRef> reflectiveObjects;  // candidate surfaces, each with a renderer
  int reflectionMask = 0;                              // layers the reflection draws
  std::vector<std::shared_ptr<platform::Material>> reflectiveMaterials;
  std::shared_ptr<platform::Shader> replacementShader;
  platform::Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string reflectionSampler = "_ReflectionTex";
  float clipPlaneOffset = 0.07f;  // metres along the surface normal

  void HighQuality() { highQuality = true; }  // from the next texture made on
  platform::Camera* reflectionCamera() const;
  platform::SceneObject* surface() const { return reflectiveSurfaceHeight.get(); }

  void start() override;
  void onDisable() override;
  void afterFrame() override;

private:
  void renderFor(platform::Camera& viewer);
  platform::Camera* createReflectionCamera(platform::Camera& viewer);
  void renderReflection(platform::Camera& viewer, platform::Camera& mirror);

  platform::ObjectRef reflectiveSurfaceHeight;
  bool highQuality = false;
  platform::Vec3 oldpos{0.0f};
  platform::ObjectRef reflectionCameraObject;
  std::vector<platform::ObjectRef> helperCameras;  // served this frame
  std::vector<std::shared_ptr<platform::Texture>> initialReflectionTextures;
};

}  // namespace game
