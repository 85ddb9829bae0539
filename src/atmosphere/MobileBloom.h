#pragma once
// Bloom for phones: a quarter-size copy of the picture is thresholded, blurred both ways,
// washed with a colour and added back. A hit flashes an "agony" tint that fades by itself.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace game {

class MobileBloom : public platform::Component {
public:
  static constexpr const char* kTypeName = "MobileBloom";
  static constexpr const char* kShaderName = "Hidden/MobileBloom";
  static void reflect(platform::TypeBuilder<MobileBloom>& t);

  float intensity = 0.5f;
  platform::Color colorMix{1.0f};  // the wash; eased per place by the mood boxes
  float colorMixBlend = 0.25f;
  float agonyTint = 0.0f;          // 0..1, fades at 2.75 per second

  void OnDamage() { agonyTint = 1.0f; }
  const std::shared_ptr<platform::Material>& material() const { return apply_; }
  platform::RenderTextureFormat workFormat() const { return rtFormat_; }

  void start() override;
  void onDisable() override;
  void onCameraImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;

private:
  std::shared_ptr<platform::Shader> bloomShader_;
  std::shared_ptr<platform::Material> apply_;
  platform::RenderTextureFormat rtFormat_ = platform::RenderTextureFormat::Default;
};

}  // namespace game
