#pragma once
// A checkpoint volume of the robot levels: the player walking in gets this volume's spawn
// point as the place to be set down again after a death.

#include "platform/core/engine.h"

namespace game {

class SetCheckpoint : public platform::Component {
public:
  static constexpr const char* kTypeName = "SetCheckpoint";
  static void reflect(platform::TypeBuilder<SetCheckpoint>& t);

  platform::ObjectRef spawnTransform;  // the respawn point this volume hands out

  void onVolumeEnter(platform::Collider& other) override;
};

}  // namespace game
