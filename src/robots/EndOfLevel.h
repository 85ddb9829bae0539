#pragma once
// The level exit: the player who walks in loses the controls and coasts to a stop while the
// sound fades; then the picture whites out and the closing scene loads.

#include <string>

#include "platform/core/engine.h"

namespace game {

class EndOfLevel : public platform::Component {
public:
  static constexpr const char* kTypeName = "EndOfLevel";
  static void reflect(platform::TypeBuilder<EndOfLevel>& t);

  float timeToTriggerLevelEnd = 2;  // seconds of the sound fade, and until the white-out
  std::string endSceneName = "3-4_Pain";

  static constexpr float kBrakePerSecond = 6;   // walking speed lost per second
  static constexpr double kWhiteOutSeconds = 2;  // between the white-out and the load

  void onVolumeEnter(platform::Collider& other) override;

private:
  platform::Routine levelEnd(platform::ObjectRef player);
  platform::Routine fadeSound();
};

}  // namespace game
