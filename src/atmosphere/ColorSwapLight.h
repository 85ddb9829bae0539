#pragma once
// Lights that move between their own colour and a second one: lerpedLight eases back and
// forth, distortedLight jumps at random moments.

#include "platform/core/engine.h"
#include "platform/render/light.h"

namespace game {

class ColorSwapLight : public platform::Component {
public:
  static constexpr const char* kTypeName = "ColorSwapLight";
  static void reflect(platform::TypeBuilder<ColorSwapLight>& t);
  platform::Color distortColor{1.0f};
  float blinkFrequency = 1.0f;
  void start() override;

protected:
  platform::Color baseColor_{1.0f};
  platform::Ref<platform::Light> light_;
};

class lerpedLight : public ColorSwapLight {
public:
  static constexpr const char* kTypeName = "lerpedLight";
  static void reflect(platform::TypeBuilder<lerpedLight>& t);
  void everyFrame() override;

private:
  float lerper_ = 0.0f;
  float direction_ = 1.0f;
};

class distortedLight : public ColorSwapLight {
public:
  static constexpr const char* kTypeName = "distortedLight";
  static void reflect(platform::TypeBuilder<distortedLight>& t);
  void everyFrame() override;

private:
  float blinkIterator_ = 0.0f;
};

}  // namespace game
