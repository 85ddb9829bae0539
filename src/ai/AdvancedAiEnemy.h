#pragma once
// The game's monster. While its target (the player) is inside its awareness sphere it
// stands, wanders or walks a patrol route; it sees the target through a view sphere ahead
// of it and a clear sight line, hears the target's sounds, chases at running speed and
// strikes, shoots or both; a clever (Smart) one searches the place it last knew the target
// to be; monsters warn each other; one of the player's allies in view is hunted first. A
// wounded monster may retreat; hits make it flinch and turn; at 0 health it dies, leaving
// its body, a ragdoll, effects, a decal and perhaps an object behind.
//
// Its behaviour is a set of flags, decided every frame (everyFrame) and every physics step in
// which the target's collider stays inside the awareness sphere (onVolumeStay); blows,
// shots, reloads and pauses are the timed routines "MeleeDelay", "RangedDelay", "Reload"
// and "IdleInWandering".
//
// Scene make-up: the model is the first child and carries the animation component (clips
// named in the groups are added to it when missing); shooters have a second child
// "_ProjectileOrigin". An audio source, a sphere collider (the awareness sphere) and a
// navigation agent are added at start when missing. A solid collider on the object lets
// shots hit it.

#include <string>
#include <vector>

#include "ai/ai_body.h"
#include "ai/ai_senses.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/animation_parameters.h"
#include "ai/settings/attacks.h"
#include "ai/settings/general.h"
#include "ai/settings/layers.h"
#include "ai/settings/navigation.h"
#include "ai/settings/sound_clips.h"
#include "ai/settings/sound_volumes.h"
#include "ai/waypoint_authoring.h"
#include "platform/core/engine.h"

namespace game {

class AdvancedAiEnemy : public platform::Component, public ai::Creature {
public:
  static constexpr const char* kTypeName = "AdvancedAiEnemy";
  static void reflect(platform::TypeBuilder<AdvancedAiEnemy>& t);

  enum class attackM { Melee, Ranged, Melee_Ranged };
  enum class intelMode { Stupid, Smart };
  enum class patmode { In_Place, Dynamic_Wandering, Waypoints };

  // Seconds that effects still around when the monster goes are given to finish.
  static constexpr double kLeftoverEffectLife = 1.0;
  // Bounds the retreat's search for a reachable point; past it the monster stands wounded
  // where it is.
  static constexpr int kMaxRetreatDraws = 32;
  // Facing closer than this ends a turn toward the target or a defender (degrees).
  static constexpr float kFacingAngle = 20.0f;
  // Stopping distance while an ally is hunted, and the reach of a blow at an ally (m).
  static constexpr float kAllyStoppingDistance = 1.5f;
  static constexpr float kAllyBlowReach = 3.0f;

  // ---- setting groups ----
  general generalParameters;
  navmov navigationRanges;
  animgroup animations;
  animpara animationParameters;
  soundgroup sounds;
  soundpara soundsVolume;
  layergroup layers;
  meleeA meleeAttack;
  rangedA rangedAttack;

  attackM attackMode = attackM::Melee;
  intelMode intelligenceMode = intelMode::Stupid;
  patmode patrolMode = patmode::In_Place;
  std::string waypointsGroup = "WP_Group1";  // object whose children are the patrol points
  bool showHide = true;                      // whether the patrol points are shown while authoring; no effect in play
  platform::Color linesColor{0, 0, 0, 0};    // colour of those shown points; no effect in play

  // ---- moments ----
  void start() override;
  void everyFrame() override;
  void onDestroy() override;
  void onVolumeStay(platform::Collider& other) override;
  void onVolumeLeave(platform::Collider& other) override;

  // ---- messages and calls from other monsters ----
  void GotHit(float amount);  // a hit from the player, a projectile or an ally's plain blow
  void Damage(float amount);  // the same
  void GotHitFromDefender(float amount);
  void GetPosition(platform::Vec3 defenderPosition);
  void AlertOnSight();
  void AlertOnHit(platform::ObjectRef hitenemy);

  // ---- actions ----
  void GoMelee();
  void GoRanged();
  void GoRetreat();
  void GoWounded();
  void GoDeath();

  // ---- authoring (act only in Waypoints mode) ----
  void AddWay();
  void DeleteWP();
  void IniWP();
  void ShowHide();
  void ChangeName();

  float hitPoints() const override { return generalParameters.botHealth; }

  // ---- state, for tests and tools ----
  platform::ObjectRef bot() const { return body_.bot; }
  platform::ObjectRef projectileOrigin() const { return body_.projectileOrigin; }
  platform::ObjectRef companion() const { return companionGo; }
  platform::ObjectRef muzzleEffect() const { return fx; }
  platform::ObjectRef hitEffect() const { return hitfx; }
  platform::ObjectRef lastProjectile() const { return pro; }
  platform::Vec3 lastKnownTargetPosition() const { return lastTargetPos; }
  platform::Vec3 lastDrawnPoint() const { return rPosition; }
  int currentWaypoint() const { return waypointCount; }
  int shotsSinceReload() const { return reloadCount; }
  bool idle() const { return isIdle; }
  bool exited() const { return isExited; }
  bool hit() const { return isHit; }
  bool dead() const { return isDead; }
  bool retreating() const { return isretreat; }
  bool searching() const { return gosearch; }
  bool huntingAlly() const { return goCompanion; }
  bool turning() const { return rotateUpdate; }
  bool turningToDefender() const { return rotateUpdateFromDefender; }
  bool meleeReady() const { return meleeAttacksSwitch; }
  bool rangedReady() const { return rangedAttacksSwitch; }
  bool wanderReady() const { return wanderingSwitch; }
  bool waypointReady() const { return waypointSwitch; }
  bool canCheck() const { return cancheck; }
  bool warnedToTheHitMonster() const { return alerted; }
  const ai::WaypointAuthoring& route() const { return authoring_; }

private:
  // frame steps
  void jumpStep();
  void spotAlly();
  void endHitReaction();
  void cleanUpEffects();
  // perception
  void notSeen();
  void seen();
  void patrol();
  void listen();
  void searchStep();
  // fighting
  void huntAlly();
  void forgetAlly();
  void fight(platform::SceneObject& foe);
  void refreshChase(platform::SceneObject& foe);
  void resumeChase();
  bool blowRunning() const;
  // patrol
  void goIdle();
  void wander();
  void walkToPatrolPoint();
  void arrivalCheck();
  void standIdleFromExit();
  // presentation
  void presentChase();
  void presentWandering();
  void presentRetreat();
  // routines
  platform::Routine IdleInWandering();
  platform::Routine MeleeDelay();
  platform::Routine RangedDelay();
  platform::Routine Reload();
  void dealBlow(float damage);

  // small helpers
  platform::SceneObject* targetObject() const { return generalParameters.target.get(); }
  platform::SceneObject* foe() const;
  platform::Animation* anim() const { return body_.anim(); }
  platform::NavAgent* nav() const { return body_.agent(); }
  platform::AudioSource* audio() const { return body_.source(); }
  bool hitClipPlaying() const;
  bool onLink() const;
  void setDestination(platform::Vec3 p);
  void stopAgent();
  void resumeAgent();
  void setSpeed(float s);
  void destroyPlainFx();
  void keepHitEffect(platform::SceneObject* fresh);
  void warnOthers(bool onSight);

  ai::Body body_;
  ai::Hearing hearing_;
  ai::WaypointAuthoring authoring_;
  // Hit effects spawned before the current one, watched until they are done as well.
  std::vector<platform::ObjectRef> olderHitEffects_;

  // Private state (shown in snapshots).
  std::vector<platform::Ref<AdvancedAiEnemy>> enemies;
  std::vector<platform::ObjectRef> wptransforms;
  int waypointCount = 0;
  float dist = 0, dist2 = 0;
  platform::Vec3 lastTargetPos{0.0f};
  platform::Vec3 rPosition{0.0f};
  platform::Vec3 dPositionn{0.0f};
  platform::ObjectRef companionGo;
  float comHealth = 0;
  int chosenChase = 0, chosenDie = 0, chosenHit = 0, chosenMelee = 0, chosenWander = 0;
  bool isIdle = false;
  bool isExited = true;
  bool isDetected = true;
  bool isHit = false;
  bool isDead = false;
  bool isretreat = false;
  bool gosearch = false;
  bool cancheck = false;
  bool onetimecheck = true;
  bool alerted = false;
  bool mainTarget = true;
  bool goCompanion = false;
  bool wanderingSwitch = true;
  bool waypointSwitch = true;
  bool meleeAttacksSwitch = true;
  bool rangedAttacksSwitch = true;
  int reloadCount = 0;
  bool rotateUpdate = false;
  bool rotateUpdateFromDefender = false;
  bool played = false;
  bool playedJump = false;
  bool startSwitch = true;
  bool canMesure = false;
  platform::ObjectRef fx, hitfx, pro;
};

std::vector<std::pair<const char*, AdvancedAiEnemy::attackM>> enumValues(AdvancedAiEnemy::attackM*);
std::vector<std::pair<const char*, AdvancedAiEnemy::intelMode>> enumValues(AdvancedAiEnemy::intelMode*);
std::vector<std::pair<const char*, AdvancedAiEnemy::patmode>> enumValues(AdvancedAiEnemy::patmode*);

}  // namespace game
