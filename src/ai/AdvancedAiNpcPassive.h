#pragma once
// A harmless creature. While the player is inside its awareness sphere it stands or
// wanders; it turns its head toward noises; it runs to a flight point when the player
// comes into the sphere ahead of it, when it is hit, or both (fleeMode). It never attacks.
//
// Scene make-up: the model is the first child and carries the animation component; an
// audio source, a sphere collider (the awareness sphere) and a navigation agent are added
// at start when missing. A solid collider on the object lets shots hit it.

#include "ai/ai_body.h"
#include "ai/ai_effects.h"
#include "ai/ai_mode.h"
#include "ai/ai_senses.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/general.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"
#include "platform/core/engine.h"

namespace game {

class AdvancedAiNpcPassive : public ai::AiComponent {
public:
  static constexpr const char* kTypeName = "AdvancedAiNpcPassive";
  static void reflect(platform::TypeBuilder<AdvancedAiNpcPassive>& t);

  enum class patmode { In_Place, Dynamic_Wandering };
  enum class fleem { On_Sight, On_Hit, Both };

  // Facing closer than this ends the turn toward the player after a hit (degrees).
  static constexpr float kFacingAngle = 25.0f;
  // Bounds the search for a reachable flight point; past it the creature stands where it is.
  static constexpr int kMaxFleeDraws = 32;
  static constexpr double kLeftoverEffectLife = 1.0;
  // The ragdoll fades into its death clip over this, whatever the group says.
  static constexpr float kRagdollBlend = 0.3f;

  generaling generalParameters;
  navigati navigationParameters;
  animingroupiii animations;
  animparami animationParameters;
  soundingroup sounds;
  soundvolo soundsVolume;
  patmode patrolMode = patmode::In_Place;
  fleem fleeMode = fleem::On_Sight;

  void start() override;
  void everyFrame() override;
  void onDestroy() override;
  void onVolumeStay(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

  void GotHit(float amount);
  void Damage(float amount);  // the same

  float hitPoints() const override { return generalParameters.botHealth; }
  ai::Mode currentMode() const override;

private:
  bool fleesOnSight() const { return fleeMode != fleem::On_Hit; }
  bool fleesOnHit() const { return fleeMode != fleem::On_Sight; }
  bool hitClipPlaying() const;
  bool targetAhead() const;
  void flee();
  void goIdle();
  void wander();
  void standIdleFromExit();
  void presentFlight();
  void die();
  platform::Routine IdleInWandering();

  platform::SceneObject* targetObject() const { return generalParameters.target.get(); }
  platform::Animation* anim() const { return body_.anim(); }
  platform::AudioSource* audio() const { return body_.source(); }

  ai::Body body_;
  ai::Hearing hearing_;
  ai::EffectWatch effects_;

  // Private state (shown in snapshots).
  float dist = 0;
  platform::Vec3 rPosition{0.0f};
  int chosenDeath = 0, chosenHit = 0;
  bool isIdle = false;
  bool isHit = false;
  bool isDead = false;
  bool fleeSwitch = false;
  bool canMesure = false;
  bool wanderingSwitch = true;
  bool rotateUpdate = false;
  bool startSwitch = true;
  platform::ObjectRef hitfx;
};

std::vector<std::pair<const char*, AdvancedAiNpcPassive::patmode>> enumValues(AdvancedAiNpcPassive::patmode*);
std::vector<std::pair<const char*, AdvancedAiNpcPassive::fleem>> enumValues(AdvancedAiNpcPassive::fleem*);

}  // namespace game
