#pragma once
// A swarm of buzzers under one director on a trigger volume. While the player is inside,
// one buzzer at a time is the attacker: it charges, darts in and zaps, then the role passes
// on; the others circle on the far side of the player, visibly charging. When the player
// leaves, every buzzer floats home and switches off there.

#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "robots/MovementMotor.h"

namespace game {

// What the swarm keeps about one of its buzzers.
struct BuzzerData {
  static constexpr const char* kRecordName = "BuzzerData";
  static void reflect(platform::RecordBuilder<BuzzerData>& r);

  platform::ObjectRef transform;
  platform::Ref<MovementMotor> motor;
  platform::Ref<platform::AudioSource> audio;
  float charged = 0;  // 0..1
  bool didChargeEffect = false;
  std::shared_ptr<platform::Material> chargeMaterial;
  platform::Vec3 spawnPosition{0.0f};
  platform::Quat spawnRotation{1, 0, 0, 0};
  platform::Ref<platform::ParticleEmitter> electricBall;
  platform::Ref<platform::LineRenderer> electricArc;
};

class SwarmAI : public platform::Component {
public:
  static constexpr const char* kTypeName = "SwarmAI";
  static void reflect(platform::TypeBuilder<SwarmAI>& t);

  std::vector<platform::Ref<MovementMotor>> buzzers;
  float zapDist = 2.3f;
  float slowDownDist = 1;
  float rechargeDist = 5.5f;
  float chargeTime = 6;
  float visibleChargeFraction = 0.8f;
  float nonAttackSpeedFactor = 0.2f;
  float damageAmount = 5;
  float minTimeBetweenAttacks = 1;
  std::shared_ptr<platform::AudioClip> zapSound;
  std::shared_ptr<platform::AudioClip> rechargeSound;

  static constexpr const char* kChargeMaterialPath = "buzzer_bot/electric_buzzer_plasma";
  static constexpr float kZapSeconds = 0.2f;

  void onCreate() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;
  void everyFrame() override;

  const std::vector<BuzzerData>& swarm() const { return buzz; }
  int attacker() const { return attackerIndex; }
  bool isAttacking() const { return attacking; }

private:
  void attackStep(float now, float dt);
  void retreatStep();
  void chargeStep(BuzzerData& b, float dt);
  platform::Routine zap(BuzzerData b);

  std::vector<BuzzerData> buzz;
  platform::ObjectRef player;
  bool attacking = false;
  int attackerIndex = 0;
  float nextAttackTime = 0;
};

// The arc of a zap, redrawn each frame for its short life: from the arc's own object to
// `target` (a position read each frame), its texture jittered along its length.
platform::Routine drawZapArc(platform::Ref<platform::LineRenderer> arc, platform::ObjectRef target,
                             platform::Vec3 targetOffset, float seconds);

}  // namespace game
