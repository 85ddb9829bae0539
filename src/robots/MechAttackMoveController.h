#pragma once
// The mech's attack: it keeps facing the player and a stand-off distance, and while it sees
// the player and its head is aimed at them it fires its weapons in turn. It loses interest
// after five seconds without sight.

#include <vector>

#include "platform/core/engine.h"
#include "robots/MovementMotor.h"
#include "robots/RobotPursuit.h"

namespace game {

class AI;

class MechAttackMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "MechAttackMoveController";
  static void reflect(platform::TypeBuilder<MechAttackMoveController>& t);

  platform::Ref<MovementMotor> motor;
  platform::ObjectRef head;
  float targetDistanceMin = 3;
  float targetDistanceMax = 4;
  std::vector<platform::ComponentHandle> weaponBehaviours;  // each answers "Fire"
  float fireFrequency = 2;  // shots per second, all weapons together

  static constexpr float kNoticePause = 1.5f;  // seconds standing still after noticing
  static constexpr float kLoseTrackAfter = 5;  // seconds without sight
  static constexpr float kAimTolerance = 15;   // degrees

  void onCreate() override;
  void onEnable() override;
  void onDisable() override { firing = false; }
  void everyFrame() override;

  bool isFiring() const { return firing; }
  int nextWeapon() const { return nextWeaponToFire; }

private:
  bool aimingAtPlayer() const;
  void fire(float now);

  platform::ObjectRef character;
  platform::ObjectRef player;
  RobotPursuit pursuit;
  bool firing = false;
  float lastFireTime = -1;
  int nextWeaponToFire = 0;
};

}  // namespace game
