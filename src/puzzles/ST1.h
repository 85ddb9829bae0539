#pragma once
// A quest switch that sets something moving: the pick sound, Ricar plays RC1, and the
// switch goes at the end of the frame.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AnimationClip;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class ST1 : public platform::Component {
public:
  static constexpr const char* kTypeName = "ST1";
  static void reflect(platform::TypeBuilder<ST1>& t);

  platform::ObjectRef thisObject;  // the switch
  platform::ObjectRef Ricar;       // carries the animation component
  std::shared_ptr<platform::AnimationClip> RC1;
  std::shared_ptr<platform::AudioClip> pickSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void GGame2();
};

}  // namespace game
