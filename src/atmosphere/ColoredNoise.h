#pragma once
// Coloured grain over the camera's picture. The grain texture is never stretched: the
// screen is tiled with 64-pixel quads, each showing a freshly placed, randomly mirrored
// 64-texel window of the texture, so the grain stays pixel-sharp and never repeats.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace platform {
class Renderer;
class Random;
}  // namespace platform

namespace game {

class ColoredNoise : public platform::Component {
public:
  static constexpr const char* kTypeName = "ColoredNoise";
  static constexpr const char* kShaderName = "Hidden/ColoredNoise";
  static void reflect(platform::TypeBuilder<ColoredNoise>& t);

  float globalNoiseAmount = 0.075f;  // its sign also says which way the local amount acts
  float localNoiseAmount = 0.0f;     // eased per place by the mood boxes
  std::shared_ptr<platform::Texture> noiseTexture;

  // The strength handed to the shader this frame.
  float noiseAmount() const;
  const std::shared_ptr<platform::Material>& material() const { return noise_; }

  void start() override;
  void onDisable() override;
  void onCameraImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;

  // Tiles `destination` with 64-pixel quads of `noiseTex` through `material`.
  static void DrawNoiseQuadGrid(platform::Renderer& renderer, platform::Random& random,
                                platform::RenderTexture& source, platform::RenderTexture& destination,
                                platform::Material& material, const platform::Texture* noiseTex, int pass);

private:
  std::shared_ptr<platform::Shader> noiseShader_;
  std::shared_ptr<platform::Material> noise_;
};

}  // namespace game
