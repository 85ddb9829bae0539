#pragma once
// A trap sprung by every body that walks into its volume: cel's animation plays and the
// final sound sounds. Only the player sets the trap's own clip (RC1) first; anything else
// replays whichever clip was set last. The trap stays armed for good.

#include <memory>

#include "platform/core/engine.h"

namespace platform {
class AnimationClip;
class AudioClip;
class AudioSource;
class Collider;
}  // namespace platform

namespace game {

class Trap : public platform::Component {
public:
  static constexpr const char* kTypeName = "Trap";
  static void reflect(platform::TypeBuilder<Trap>& t);

  platform::ObjectRef cel;  // carries the animation component
  std::shared_ptr<platform::AnimationClip> RC1;
  std::shared_ptr<platform::AudioClip> finalSound;
  platform::Ref<platform::AudioSource> audioEnter;

  void onVolumeEnter(platform::Collider& other) override;
};

}  // namespace game
