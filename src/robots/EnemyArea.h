#pragma once
// An area whose robots exist only while the player is inside: its listed objects and its
// own children are switched on when the player enters and off when they leave, one object
// a frame so that a crowd does not wake in a single frame.

#include <vector>

#include "platform/core/engine.h"

namespace game {

class EnemyArea : public platform::Component {
public:
  static constexpr const char* kTypeName = "EnemyArea";
  static void reflect(platform::TypeBuilder<EnemyArea>& t);

  std::vector<platform::ObjectRef> affected;

  void onCreate() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

private:
  platform::Routine activateAffected(bool on);
};

}  // namespace game
