#pragma once
// Depth of field by height: what lies away from the focus object's height is blurred, the
// background and the foreground each on their own, at a reduced work size. World
// positions come back from the depth and the four corner rays, as for the height fog.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {
class Renderer;
}

namespace game {

enum class DofResolution { High = 2, Medium = 3, Low = 4 };
std::vector<std::pair<std::string, DofResolution>> enumValues(DofResolution*);

class HeightDepthOfField : public platform::Component {
public:
  static constexpr const char* kTypeName = "HeightDepthOfField";
  static constexpr const char* kShaderName = "Hidden/HeightDepthOfField";   // passes 0..6
  static constexpr const char* kBlurShaderName = "Hidden/BlurPassesForDOF";  // passes 0..2
  static void reflect(platform::TypeBuilder<HeightDepthOfField>& t);

  DofResolution resolution = DofResolution::High;
  platform::ObjectRef objectFocus;  // the own object when empty
  float maxBlurSpread = 1.55f;
  float foregroundBlurExtrude = 1.055f;
  float smoothness = 1.0f;
  bool visualize = false;

  // 1, 2 or 3: the work images' size divider.
  static int divider(DofResolution r);
  const std::shared_ptr<platform::Material>& material() const { return dofMaterial; }
  const std::shared_ptr<platform::Material>& blurMaterial() const { return dofBlurMaterial; }

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onCameraImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;

private:
  void blur(platform::Renderer& r, platform::RenderTexture* from, platform::RenderTexture* to, int iterations,
            int pass, float spread);
  void cornerQuad(platform::Renderer& r, platform::RenderTexture* source, platform::RenderTexture* destination,
                  int pass);
  void drawSide(platform::Renderer& r, platform::RenderTexture& s, platform::RenderTexture& m1,
                platform::RenderTexture& m2, platform::RenderTexture& l, int blurPass, const char* tapName);

  std::shared_ptr<platform::Shader> dofBlurShader, dofShader;
  std::shared_ptr<platform::Material> dofBlurMaterial, dofMaterial;
  float widthOverHeight = 1.25f;
  float oneOverBaseSize = 1.0f / 512.0f;
  float cameraNear = 0.5f, cameraFar = 50.0f, cameraFov = 60.0f, cameraAspect = 1.333333f;
};

}  // namespace game
