#pragma once
// An unarmed ally of the player. It stays where it stands or follows the player, switched
// by the follow and stay keys (F and G) while the player is within commandRange of it. It
// cannot fight: hostile monsters that spot it hunt it and strike it.
//
// Scene make-up: the model is the first child and carries the animation component; a
// navigation agent and an audio source are added at start when missing. A solid collider
// on the object, on a layer the monsters' allies layer names, lets them spot and strike it.

#include "ai/ai_body.h"
#include "ai/ai_effects.h"
#include "ai/ai_mode.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/general.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"
#include "platform/core/engine.h"

namespace game {

class AdvancedAiCompanion : public ai::AiComponent {
public:
  static constexpr const char* kTypeName = "AdvancedAiCompanion";
  static void reflect(platform::TypeBuilder<AdvancedAiCompanion>& t);

  static constexpr double kLeftoverEffectLife = 1.0;
  static constexpr float kRagdollBlend = 0.3f;

  gener generalParameters;
  navigM navigationMovement;
  animsgroup animations;
  animparam animationParameters;
  soundsgroup sounds;
  soundvalo soundsVolume;

  void start() override;
  void everyFrame() override;
  void onDestroy() override;

  void GotHit(float amount);

  float hitPoints() const override { return generalParameters.botHealth; }
  ai::Mode currentMode() const override;

private:
  bool hitClipPlaying() const;
  void takeOrders();
  void goIdle();
  void presentFollowing();
  void die();

  platform::SceneObject* targetObject() const { return generalParameters.target.get(); }
  platform::Animation* anim() const { return body_.anim(); }
  platform::AudioSource* audio() const { return body_.source(); }

  ai::Body body_;
  ai::EffectWatch effects_;

  // Private state (shown in snapshots).
  bool followSwitch = true;  // set: stay; clear: follow the player
  bool isHit = false;
  bool isDead = false;
  bool playedJump = false;
  platform::ObjectRef hitfx;
};

}  // namespace game
