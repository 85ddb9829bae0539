#pragma once
// A glow that blinks: before its object is drawn it writes its level into the renderer's
// shared material, so every robot sharing that material blinks together.

#include "platform/core/engine.h"

namespace game {

class SelfIlluminationBlink : public platform::Component {
public:
  static constexpr const char* kTypeName = "SelfIlluminationBlink";
  static void reflect(platform::TypeBuilder<SelfIlluminationBlink>& t);

  float blink = 0;  // 0 or 1

  static constexpr const char* kStrengthProperty = "_SelfIllumStrength";

  void beforeRender(platform::Camera& camera) override;
  void Blink() { blink = 1 - blink; }
};

}  // namespace game
