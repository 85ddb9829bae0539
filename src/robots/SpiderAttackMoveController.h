#pragma once
// The spider's attack: after a moment's pause it runs at the player and stands off close
// by; while the player is near and in sight its fuse burns, the blinking quickens, and past
// the point of no return nothing stops it: at full it explodes, hurting and pushing the
// player by distance, and is handed back to the cache.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/renderers.h"
#include "robots/MovementMotor.h"
#include "robots/RobotPursuit.h"
#include "robots/SelfIlluminationBlink.h"

namespace game {

class AI;

class SpiderAttackMoveController : public platform::Component {
public:
  static constexpr const char* kTypeName = "SpiderAttackMoveController";
  static void reflect(platform::TypeBuilder<SpiderAttackMoveController>& t);

  platform::Ref<MovementMotor> motor;
  float targetDistanceMin = 2;
  float targetDistanceMax = 3;
  float proximityDistance = 4;
  float damageRadius = 5;
  float proximityBuildupTime = 2;
  float proximityOfNoReturn = 0.6f;
  float damageAmount = 30;
  platform::Ref<platform::RendererComponent> proximityRenderer;
  platform::Ref<platform::AudioSource> audioSource;
  std::vector<platform::Ref<SelfIlluminationBlink>> blinkComponents;
  platform::ComponentHandle blinkPlane;  // a glow plane; its renderer blinks
  platform::ObjectRef intentionalExplosion;
  platform::ComponentHandle animationBehaviour;

  static constexpr float kNoticePause = 0.7f;     // seconds standing still after noticing
  static constexpr float kLoseTrackAfter = 2;     // seconds without sight
  static constexpr float kFlashSeconds = 0.04f;   // red flash of one blink

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void everyFrame() override;

  float fuse() const { return proximityLevel; }
  void Explode();

private:
  void blinkStep(float now);
  void setBlinkPlane(bool on);
  void setProximityColor(platform::Color c, bool reportMissing);

  AI* ai() const;
  platform::ObjectRef character;
  platform::ObjectRef player;
  RobotPursuit pursuit;
  float proximityLevel = 0;
  float lastBlinkTime = 0;
};

}  // namespace game
