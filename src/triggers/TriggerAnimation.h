#pragma once
// A body walks in: a sound (the pick-up sound when it is the player), an animation on
// another object, and an object removed. Acts on every entry until that object is gone.

#include <memory>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace game {

class TriggerAnimation : public platform::Component {
public:
  static constexpr const char* kTypeName = "TriggerAnimation";
  static void reflect(platform::TypeBuilder<TriggerAnimation>& t);

  platform::ObjectRef thisObject;  // removed at the end (usually the trigger itself)
  platform::ObjectRef Ricar;       // has the animation component
  std::shared_ptr<platform::AnimationClip> RC1;
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void onVolumeEnter(platform::Collider& other) override;
};

}  // namespace game
