#pragma once
// A timed scare, whatever the distance: at start `audioStrah` plays `SoundS` and the
// distortion comes on; 10 s later it goes off and the figure is taken away with a sound.

#include "flow/PickupEncounter.h"

namespace game {

class SLDesr2 : public PickupEncounter {
public:
  static constexpr const char* kTypeName = "SLDesr2";
  static void reflect(platform::TypeBuilder<SLDesr2>& t);
  SLDesr2() : PickupEncounter(std::nullopt) {}

  std::shared_ptr<platform::AudioClip> SoundS;       // the scare sound
  platform::Ref<platform::AudioSource> audioStrah;  // plays it

  platform::Routine startTimed() override;
};

}  // namespace game
