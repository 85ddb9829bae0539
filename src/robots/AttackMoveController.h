#pragma once
// The generic attack behaviour: faces the player and weaves in front of them, closer when
// straight ahead and farther when off to the side, switching sides now and then. Its weapon
// is on exactly while it is.

#include "platform/core/engine.h"
#include "robots/MovementMotor.h"

namespace game {

class AttackMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "AttackMoveController";
  static void reflect(platform::TypeBuilder<AttackMoveController>& t);

  platform::Ref<MovementMotor> motor;
  float targetDistanceFront = 2.5f;  // metres from the player when straight in front
  float targetDistanceBack = 1;      // metres when at the player's side or behind
  platform::ComponentHandle weaponBehaviour;

  static constexpr float kWeaveInterval = 0.8f;  // seconds between side changes in front

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void everyFrame() override;

  float side() const { return goingRight; }

private:
  platform::ObjectRef character;
  platform::ObjectRef player;
  float goingRight = 1;
  float directionChangeTime = 0;
};

}  // namespace game
