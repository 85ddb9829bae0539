#pragma once
// A sound that plays only while the player is inside the volume: hidden from the start,
// switched on at every entry and off again at every exit. The trigger stays for the whole
// level.

#include "triggers/OneShotSwitch.h"

namespace game {

class FirstMonstrs : public OneShotSwitch {
public:
  static constexpr const char* kTypeName = "FirstMonstrs";
  static void reflect(platform::TypeBuilder<FirstMonstrs>& t);

  FirstMonstrs();

  platform::ObjectRef zvuk;

  void onVolumeLeave(platform::Collider& other) override;
};

}  // namespace game
