#pragma once
// The spider's legs: unfolds when switched on and folds up when switched off; while on, the
// four walk clips blend by the angle between its heading and where it walks, at the pace of
// its movement wish, with a skidding sound and four footsteps per cycle.

#include <memory>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "robots/MovementMotor.h"
#include "robots/signals/SignalSender.h"

namespace game {

class SpiderAnimation : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpiderAnimation";
  static void reflect(platform::TypeBuilder<SpiderAnimation>& t);

  platform::Ref<MovementMotor> motor;
  std::shared_ptr<platform::AnimationClip> activateAnim, forwardAnim, backAnim, leftAnim, rightAnim;
  platform::Ref<platform::AudioSource> audioSource;
  SignalSender footstepSignals;
  bool skiddingSounds = false;
  bool footstepSounds = false;

  void onEnable() override;
  void onDisable() override;
  void everyFrame() override;

private:
  platform::ObjectRef tr;
  float lastFootstepTime = 0;
  float lastAnimTime = 0;
};

// Weights (forward, right, back, left) of four walk clips for a walking direction `angle`
// degrees (-180..180) off the heading: the two clips either side share it.
platform::Vec4 quadrantWeights(float angle);

}  // namespace game
