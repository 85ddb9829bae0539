#pragma once
// The laser sight: a line along the gun's ray, as long as the ray went (200 m into the
// open), with a scrolling, width-pulsing texture whose speed and pulse wander, and a dot
// laid on the surface the ray hit.

#include "platform/core/engine.h"
#include "platform/render/renderers.h"
#include "robots/PerFrameRaycast.h"

namespace game {

class LaserScope : public platform::Component {
public:
  static constexpr const char* kTypeName = "LaserScope";
  static void reflect(platform::TypeBuilder<LaserScope>& t);

  float scrollSpeed = 0.5f;
  float pulseSpeed = 1.5f;
  float noiseSize = 1;     // tiling of the noise texture
  float maxWidth = 0.5f;   // metres at full pulse
  float minWidth = 0.2f;   // lowest pulse, 0..1 of maxWidth; wanders while it runs
  platform::ObjectRef pointer;  // the dot where the ray hits

  static constexpr const char* kNoiseTexture = "_NoiseTex";
  static constexpr float kOpenRange = 200;  // metres of line when the ray hits nothing

  void start() override;
  void everyFrame() override;

private:
  platform::Routine ChoseNewAnimationTargetCoroutine();
  void showPointer(bool on);

  platform::Ref<platform::LineRenderer> lRenderer;
  float aniTime = 0;
  float aniDir = 1;
  platform::Ref<PerFrameRaycast> raycast;
};

}  // namespace game
