#pragma once
// Materials that move: conveyor belts scroll with the clock, ShiftUV shifts on a signal,
// broken screens jump their shared picture each time one is drawn.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace game {

class conveyorBelt : public platform::Component {
public:
  static constexpr const char* kTypeName = "conveyorBelt";
  static void reflect(platform::TypeBuilder<conveyorBelt>& t);
  float scrollSpeed = 0.1f;  // texture lengths per second
  std::shared_ptr<platform::Material> mat;
  void start() override { setEnabled(false); }
  void everyFrame() override;
  void onShown() override { setEnabled(true); }
  void onHidden() override { setEnabled(false); }
};

class ShiftUV : public platform::Component {
public:
  static constexpr const char* kTypeName = "ShiftUV";
  static void reflect(platform::TypeBuilder<ShiftUV>& t);
  platform::Vec2 offsetVector{0.0f};
  void OnSignal();
};

class BrokenScreen : public platform::Component {
public:
  static constexpr const char* kTypeName = "BrokenScreen";
  static void reflect(platform::TypeBuilder<BrokenScreen>& t);
  // One picture for every broken screen, kept across scenes: the first to start makes it.
  static std::shared_ptr<platform::Material> brokenMaterial;
  static void resetShared() { brokenMaterial.reset(); }  // tests
  void start() override;
  void beforeRender(platform::Camera& camera) override;
};

}  // namespace game
