#pragma once
// The dissolve members started by the player's first entry into their volume: a sound
// switches to the burning sound and the effect is requested for the next frame.

#include <memory>

#include "platform/audio/audio.h"
#include "triggers/DissolveCore.h"

namespace game {

class DissolveOnPlayerEntry : public DissolveEffect {
public:
  static constexpr const char* kTypeName = "DissolveOnPlayerEntry";
  static void reflect(platform::TypeBuilder<DissolveOnPlayerEntry>& t);

  std::shared_ptr<platform::AudioClip> flashLightClip;  // the burning sound
  platform::Ref<platform::AudioSource> source;          // plays it

  bool entered() const { return triggerEnter; }
  void onVolumeEnter(platform::Collider& other) override;

protected:
  using DissolveEffect::DissolveEffect;
  virtual void onEntry() {}  // before the burning sound starts
  bool triggerEnter = false;
};

}  // namespace game
