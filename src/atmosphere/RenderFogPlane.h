#pragma once
// Height fog drawn by a quad just in front of the camera's near plane. The quad's material
// gets the four view rays through the screen's corners, so its shader can rebuild each
// pixel's world position from the depth and fog it below a height.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"

namespace game {

class RenderFogPlane : public platform::Component {
public:
  static constexpr const char* kTypeName = "RenderFogPlane";
  static constexpr const char* kShaderName = "Hidden/HeightFog";
  static void reflect(platform::TypeBuilder<RenderFogPlane>& t);

  platform::Ref<platform::Camera> cameraForRay;  // the main camera when empty

  // The corner rays as the material gets them: rows top-left, top-right, bottom-right,
  // bottom-left (w = 0).
  platform::Mat4 frustumCornersMatrix() const;
  const std::vector<platform::Vec4>& frustumCorners() const { return frustumCorners_; }

  void onEnable() override;
  void everyFrame() override;

private:
  std::vector<platform::Vec4> frustumCorners_ = std::vector<platform::Vec4>(4, platform::Vec4(0.0f));
  float CAMERA_ASPECT_RATIO = 1.333333f;
  float CAMERA_NEAR = 0.0f, CAMERA_FAR = 0.0f, CAMERA_FOV = 0.0f;
  std::shared_ptr<platform::Mesh> mesh_;
  std::vector<platform::Vec2> uv_;
};

}  // namespace game
