#pragma once
// The robot-level player's automatic gun. It hits instantly along the ray of the
// PerFrameRaycast beside it: each shot damages and pushes what the ray found, and a visual
// bullet from the object cache flies out within a small spread cone, exactly as far as the
// ray went. The trigger is held between OnStartFire and OnStopFire, which the scene's
// signals send.

#include "platform/core/engine.h"
#include "robots/PerFrameRaycast.h"

namespace game {

class AutoFire : public platform::Component {
public:
  static constexpr const char* kTypeName = "AutoFire";
  static void reflect(platform::TypeBuilder<AutoFire>& t);

  platform::ObjectRef bulletTemplate;  // a SimpleBullet, the visual part of a shot
  platform::ObjectRef spawnPoint;      // the muzzle; the own object when empty
  float frequency = 10;                // shots per second
  float coneAngle = 1.5f;              // degrees of spread of the visual bullets
  bool firing = false;                 // the trigger is held
  float damagePerSecond = 20;
  float forcePerSecond = 20;
  float hitSoundVolume = 0.5f;
  platform::ObjectRef muzzleFlashFront;  // shown only while firing

  static constexpr float kRangeWithoutHit = 1000;  // metres a bullet flies when the ray hits nothing

  void onCreate() override;
  void everyFrame() override;
  void OnStartFire();  // ignored while the game is paused (time scale 0)
  void OnStopFire();

private:
  void shoot();
  platform::SceneObject& muzzle();

  float lastFireTime = -1;
  platform::Ref<PerFrameRaycast> raycast;
};

}  // namespace game
