#pragma once
// A light whose brightness wanders smoothly, each one along its own stretch of noise.

#include "platform/core/engine.h"

namespace game {

class SPT_PentagramLightFlicker : public platform::Component {
public:
  static constexpr const char* kTypeName = "SPT_PentagramLightFlicker";
  static void reflect(platform::TypeBuilder<SPT_PentagramLightFlicker>& t);
  float minIntensity = 0.25f;
  float maxIntensity = 0.5f;
  void start() override;
  void everyFrame() override;

private:
  float random_ = 0.0f;
};

}  // namespace game
