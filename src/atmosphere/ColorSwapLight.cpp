/*
 * The base class remembers the light and its colour at start, and the two subclasses change that
 * light every frame. Without a light they do nothing. blinkFrequency means a rate in lerpedLight
 * and a time in seconds in distortedLight.
 */
#include "atmosphere/ColorSwapLight.h"

#include "platform/core/math.h"

namespace game {

using namespace platform;

void ColorSwapLight::reflect(TypeBuilder<ColorSwapLight>& t) {
  t.field("distortColor", &ColorSwapLight::distortColor);
  t.field("blinkFrequency", &ColorSwapLight::blinkFrequency);
  t.state("baseColor", &ColorSwapLight::baseColor_);
  t.state("light", &ColorSwapLight::light_);
}

void ColorSwapLight::start() {
  light_ = getComponent<Light>();
  if (light_) baseColor_ = light_->color;
}

void lerpedLight::reflect(TypeBuilder<lerpedLight>& t) {
  t.base<ColorSwapLight>();
  t.state("lerper", &lerpedLight::lerper_);
  t.state("direction", &lerpedLight::direction_);
}

void lerpedLight::everyFrame() {
  Light* light = light_.get();
  if (!light) return;
  const float step = blinkFrequency * engine().time().deltaTime;
  if (direction_ > 0) lerper_ += step;
  else if (direction_ < 0) lerper_ -= step;
  // The clamp makes an overshoot land exactly on an end colour, so the tests below see it and turn
  // the direction round. At blinkFrequency 1 a one-way fade takes about a second.
  light->color = glm::mix(baseColor_, distortColor, clamp01(lerper_));
  if (approximately(light->color, distortColor)) direction_ = -1.0f;
  if (approximately(light->color, baseColor_)) direction_ = 1.0f;
}

void distortedLight::reflect(TypeBuilder<distortedLight>& t) {
  t.base<ColorSwapLight>();
  t.state("blinkIterator", &distortedLight::blinkIterator_);
}

void distortedLight::everyFrame() {
  Light* light = light_.get();
  if (!light) return;
  blinkIterator_ += engine().time().deltaTime;
  if (blinkIterator_ < blinkFrequency) return;
  // A random head start of up to half the interval: at blinkFrequency 1 the next swap comes after
  // 0.5 to 1 s.
  blinkIterator_ = engine().random().range(0.0f, blinkFrequency) * 0.5f;
  light->color = light->color != distortColor ? distortColor : baseColor_;
}

COGMARCH_REGISTER(game::ColorSwapLight)
COGMARCH_REGISTER(game::lerpedLight)
COGMARCH_REGISTER(game::distortedLight)

}  // namespace game
