#pragma once
// Glow planes: one that squarely faces the camera, one that shrinks and dims as the player
// comes near, and one that fades when seen edge-on.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace game {

class GlowPlaneOrient : public platform::Component {
public:
  static constexpr const char* kTypeName = "GlowPlaneOrient";
  static void reflect(platform::TypeBuilder<GlowPlaneOrient>& t);
  platform::Ref<platform::Camera> m_Camera;  // the main camera when empty
  void start() override;
  void everyFrame() override;
};

class GlowPlane : public platform::Component {
public:
  static constexpr const char* kTypeName = "GlowPlane";
  static void reflect(platform::TypeBuilder<GlowPlane>& t);
  platform::ObjectRef playerTransform;  // the object tagged "Player" when empty
  float minGlow = 0.2f;
  float maxGlow = 0.5f;
  platform::Color glowColor{1.0f};
  void start() override;
  void everyFrame() override;
  void onShown() override { setEnabled(true); }
  void onHidden() override { setEnabled(false); }

private:
  platform::Vec3 pos_{0.0f};
  platform::Vec3 scale_{1.0f};
  std::shared_ptr<platform::Material> mat_;
};

class GlowPlaneAngleFade : public platform::Component {
public:
  static constexpr const char* kTypeName = "GlowPlaneAngleFade";
  static void reflect(platform::TypeBuilder<GlowPlaneAngleFade>& t);
  platform::ObjectRef cameraTransform;  // the main camera's when empty
  platform::Color glowColor{0.5f, 0.5f, 0.5f, 1.0f};
  void start() override;
  void everyFrame() override;
  void beforeRender(platform::Camera& camera) override;

private:
  float dot_ = 0.5f;
};

}  // namespace game
