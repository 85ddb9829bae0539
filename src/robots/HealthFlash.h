#pragma once
// Makes a health display glow with the health that is left, and pulse once it runs low.

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "robots/Health.h"

namespace game {

class HealthFlash : public platform::Component {
public:
  static constexpr const char* kTypeName = "HealthFlash";
  static void reflect(platform::TypeBuilder<HealthFlash>& t);

  platform::Ref<Health> playerHealth;
  std::shared_ptr<platform::Material> healthMaterial;  // needs a float "_SelfIllumination"

  static constexpr const char* kSelfIllumination = "_SelfIllumination";
  static constexpr float kLowHealth = 0.45f;  // below this share of the maximum it pulses

  void start() override;
  void everyFrame() override;

private:
  float healthBlink = 1;
  float oneOverMaxHealth = 0.5f;
};

}  // namespace game
