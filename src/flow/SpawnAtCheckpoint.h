#pragma once
// On the robot-level player: the respawn. Reached as a signal receiver ("OnSignal"), it
// sets the player down at the current checkpoint and restores every Health in the scene,
// robots and props included, reviving the dead.

#include "platform/core/engine.h"

namespace game {

class SpawnAtCheckpoint : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpawnAtCheckpoint";
  static void reflect(platform::TypeBuilder<SpawnAtCheckpoint>& t);

  platform::ObjectRef checkpoint;  // the current respawn point; replaced by each checkpoint volume

  void OnSignal();
  void ResetHealthOnAll();
};

}  // namespace game
