#pragma once
// The spider's lost-track behaviour: walks back to where it was made and folds up there.

#include "platform/core/engine.h"
#include "robots/MovementMotor.h"

namespace game {

class SpiderReturnMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpiderReturnMoveController";
  static void reflect(platform::TypeBuilder<SpiderReturnMoveController>& t);

  platform::Ref<MovementMotor> motor;
  platform::ComponentHandle animationBehaviour;

  void onCreate() override;
  void everyFrame() override;

private:
  platform::ObjectRef character;
  platform::Vec3 spawnPos{0.0f};
};

}  // namespace game
