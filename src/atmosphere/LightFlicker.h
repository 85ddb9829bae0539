#pragma once
// A light that blinks on at a random brightness and off again at random short intervals,
// for as long as its object is loaded.

#include "platform/core/engine.h"

namespace game {

class LightFlicker : public platform::Component {
public:
  static constexpr const char* kTypeName = "LightFlicker";
  static void reflect(platform::TypeBuilder<LightFlicker>& t);
  float minFlickerSpeed = 0.01f;  // seconds
  float maxFlickerSpeed = 0.1f;
  float minLightIntensity = 0.0f;
  float maxLightIntensity = 1.0f;
  platform::Routine startTimed() override;
};

}  // namespace game
