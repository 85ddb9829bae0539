#pragma once
// Plays its own object's sound when any body walks in; by default only the first time.

#include "platform/core/engine.h"

namespace game {

class PlaySoundOnTrigger : public platform::Component {
public:
  static constexpr const char* kTypeName = "PlaySoundOnTrigger";
  static void reflect(platform::TypeBuilder<PlaySoundOnTrigger>& t);

  bool onlyPlayOnce = true;

  void onVolumeEnter(platform::Collider& other) override;

private:
  bool playedOnce = false;
};

}  // namespace game
