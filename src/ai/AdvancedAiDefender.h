#pragma once
// An ally of the player. It stays where it stands or follows the player, switched by the
// follow and stay keys (F and G) while the player is within its command sphere, and it
// attacks every living hostile monster (AdvancedAiEnemy) that comes into its view sphere
// with a clear sight line, with blows or shots. Hostile monsters hunt it in turn.
//
// Scene make-up: the model is the first child and carries the animation component;
// shooters have a second child "_ProjectileOrigin". A navigation agent and an audio source
// are added at start when missing, and a fresh trigger sphere of commandRange metres (the
// command sphere) always. A solid collider on the object, on a layer the monsters' allies
// layer names, lets them spot and strike it.

#include <string>

#include "ai/ai_body.h"
#include "ai/ai_effects.h"
#include "ai/ai_mode.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/attacks.h"
#include "ai/settings/general.h"
#include "ai/settings/layers.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"
#include "platform/core/engine.h"

namespace game {

class AdvancedAiDefender : public ai::AiComponent {
public:
  static constexpr const char* kTypeName = "AdvancedAiDefender";
  static void reflect(platform::TypeBuilder<AdvancedAiDefender>& t);

  enum class attackM { Melee, Ranged };

  // Facing closer than this ends the turn toward a monster that struck it (degrees).
  static constexpr float kFacingAngle = 20.0f;
  // A blow starts within this many arrival distances of the monster.
  static constexpr float kBlowReach = 3.0f;
  // Colliders in view whose object stands farther than this many view radii are not looked at.
  static constexpr float kSpotReach = 2.0f;
  static constexpr double kLeftoverEffectLife = 1.0;
  static constexpr float kRagdollBlend = 0.3f;

  geni generalParameters;
  naviig navigationMovement;
  animigroup animations;
  animpar animationParameters;
  soundigroup sounds;
  soundparoma soundsVolume;
  lay layers;
  meattack meleeAttack;
  raattack rangedAttack;
  attackM attackMode = attackM::Melee;

  void start() override;
  void everyFrame() override;
  void onDestroy() override;
  void onVolumeEnter(platform::Collider& other) override;
  void onVolumeStay(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

  void GotHit(float amount);
  void GetEnemyPosition(platform::Vec3 position);

  float hitPoints() const override { return generalParameters.botHealth; }
  ai::Mode currentMode() const override;

  // The command sphere it added at start.
  platform::SphereCollider* commandSphere() const { return body_.sphere.get(); }

private:
  bool hitClipPlaying() const;
  bool isTarget(const platform::Collider& c) const;
  void takeOrders();
  void spot();
  void engage(platform::SceneObject& monster);
  void standDown();
  void fight();
  void turn(float dt);
  void follow();
  void goIdle();
  void presentChase();
  void presentFollowing();
  void GoMelee();
  void GoRanged();
  void die();
  platform::Routine MeleeDelay();

  platform::SceneObject* targetObject() const { return generalParameters.target.get(); }
  platform::Animation* anim() const { return body_.anim(); }
  platform::AudioSource* audio() const { return body_.source(); }
  void destroyPlainFx() { ai::destroyIfPlain(engine(), fx); }

  ai::Body body_;
  ai::EffectWatch effects_;
  bool playerInReach_ = false;  // the target's collider is inside the command sphere

  // Private state (shown in snapshots).
  platform::ObjectRef enemy;
  platform::Vec3 enemyPos{0.0f};
  bool followSwitch = false;
  bool canCommand = true;
  bool isAttacking = false;
  bool isHit = false;
  bool isDead = false;
  bool isIdle = false;
  bool isExited = true;
  bool meleeAttacksSwitch = true;
  bool rangedAttacksSwitch = true;
  bool rotateUpdate = false;
  bool playedJump = false;
  int reloadCount = 0;
  float dist = 0;
  int chosenChase = 0, chosenDeath = 0, chosenFollow = 0, chosenHit = 0, chosenIdle = 0, chosenMelee = 0;
  platform::ObjectRef fx, hitfx, pro;
};

std::vector<std::pair<const char*, AdvancedAiDefender::attackM>> enumValues(AdvancedAiDefender::attackM*);

}  // namespace game
