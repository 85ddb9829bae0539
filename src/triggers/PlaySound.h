#pragma once
// Plays a sound on a signal.

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace game {

class PlaySound : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlaySound";
  static void reflect(platform::TypeBuilder<PlaySound>& t);

  platform::Ref<platform::AudioSource> audioSource;  // unset: the own object's
  std::shared_ptr<platform::AudioClip> sound;       // unset: the source's own clip

  void onCreate() override;
  void OnSignal();
};

}  // namespace game
