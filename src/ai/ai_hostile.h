#pragma once
// The hostile mind: the one set of decisions behind the game's monster (AdvancedAiEnemy)
// and the neutral creature that turns on the player once provoked (AdvancedAiNpcAggressive).
// While its target (the player) is inside its awareness sphere it stands, wanders or walks
// a patrol route; it sees the target through a view sphere ahead of it and a clear sight
// line, hears the target's sounds, chases at running speed and strikes, shoots or both; a
// clever (Smart) one searches the place it last knew the target to be; the kind warn each
// other; the monster hunts one of the player's allies in view first. A wounded one may
// retreat; hits make it flinch and turn; at 0 health it dies, leaving its body, a ragdoll,
// effects, a decal and perhaps an object behind.
//
// Its behaviour is a set of flags, decided every frame (everyFrame) and every physics step in
// which the target's collider stays inside the awareness sphere (onVolumeStay); blows,
// shots, reloads and pauses are the timed routines "MeleeDelay", "RangedDelay", "Reload"
// and "IdleInWandering".
//
// `Self` is the kind's component, which holds the navigation group (its field name differs
// between the kinds) and answers navigation(); `Kind` names the kind's setting groups and
// says, with kNpc, whether this is the aggressive creature. The definitions live in
// ai_hostile_mind.h and ai_hostile_actions.h, instantiated once per kind in its .cpp.

#include <string>
#include <vector>

#include "ai/ai_body.h"
#include "ai/ai_effects.h"
#include "ai/ai_mode.h"
#include "ai/ai_roster.h"
#include "ai/ai_senses.h"
#include "ai/waypoint_authoring.h"
#include "platform/core/engine.h"

namespace game {
class AdvancedAiEnemy;
}

namespace game::ai {

enum class attackM { Melee, Ranged, Melee_Ranged };
enum class intelMode { Stupid, Smart };
enum class patmode { In_Place, Dynamic_Wandering, Waypoints };
std::vector<std::pair<const char*, attackM>> enumValues(attackM*);
std::vector<std::pair<const char*, intelMode>> enumValues(intelMode*);
std::vector<std::pair<const char*, patmode>> enumValues(patmode*);

// The setting group types of one hostile kind, in the order the groups are listed.
template <class G, class N, class C, class T, class S, class V, class L, class M, class R>
struct HostileGroups {
  using General = G;
  using Navigation = N;
  using Clips = C;
  using ClipTimes = T;
  using Sounds = S;
  using Volumes = V;
  using Layers = L;
  using Melee = M;
  using Ranged = R;
};

template <class Self, class Kind>
class HostileMind : public AiComponent {
public:
  using General = typename Kind::General;
  using Navigation = typename Kind::Navigation;
  using Clips = typename Kind::Clips;
  using ClipTimes = typename Kind::ClipTimes;
  using Sounds = typename Kind::Sounds;
  using Volumes = typename Kind::Volumes;
  using Layers = typename Kind::Layers;
  using Melee = typename Kind::Melee;
  using Ranged = typename Kind::Ranged;
  using attackM = ai::attackM;
  using intelMode = ai::intelMode;
  using patmode = ai::patmode;

  // Seconds that effects still around when the creature goes are given to finish.
  static constexpr double kLeftoverEffectLife = 1.0;
  // Bounds the retreat's search for a reachable point; past it the creature stands wounded
  // where it is.
  static constexpr int kMaxRetreatDraws = 32;
  // Facing closer than this ends a turn toward the target or a defender (degrees).
  static constexpr float kFacingAngle = 20.0f;
  // Stopping distance while an ally is hunted, and the reach of a blow at an ally (m).
  static constexpr float kAllyStoppingDistance = 1.5f;
  static constexpr float kAllyBlowReach = 3.0f;
  // A blow at the target starts within this many arrival distances of it.
  static constexpr float kBlowReach = Kind::kNpc ? 3.0f : 2.0f;
  // The aggressive creature's ragdoll fades into its death clip over this, whatever its group says.
  static constexpr float kNpcRagdollBlend = 0.3f;

  // ---- setting groups (the navigation group is Self's) ----
  General generalParameters;
  Clips animations;
  ClipTimes animationParameters;
  Sounds sounds;
  Volumes soundsVolume;
  Layers layers;
  Melee meleeAttack;
  Ranged rangedAttack;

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

  // ---- messages and calls from the kind ----
  void GotHit(float amount);  // a hit from the player, a projectile or an ally's plain blow
  void Damage(float amount);  // the same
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
  // What it is doing, read off its flags.
  Mode currentMode() const override;

  // ---- state, for tests and tools ----
  platform::ObjectRef bot() const { return body_.bot; }
  platform::ObjectRef projectileOrigin() const { return body_.projectileOrigin; }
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
  bool turning() const { return rotateUpdate; }
  bool meleeReady() const { return meleeAttacksSwitch; }
  bool rangedReady() const { return rangedAttacksSwitch; }
  bool wanderReady() const { return wanderingSwitch; }
  bool waypointReady() const { return waypointSwitch; }
  bool canCheck() const { return cancheck; }
  bool warnedToTheHitMonster() const { return alerted; }
  const WaypointAuthoring& route() const { return authoring_; }

protected:
  // The groups, settings, state and messages both kinds show; the kind adds its own.
  template <class T>
  static void reflectShared(platform::TypeBuilder<T>& t);

  Navigation& navi() { return static_cast<Self*>(this)->navigation(); }
  const Navigation& navi() const { return static_cast<const Self*>(this)->navigation(); }

  // frame steps
  void allySteps();
  void spotAlly();
  void endHitReaction();
  void turnSteps(float dt);
  // perception
  void notSeen();
  void seen();
  void patrol();
  void listen();
  void listenWhileNeutral();
  void searchStep();
  void warnOthers(bool onSight);
  // fighting
  void huntAlly();
  void forgetAlly();
  void fight(platform::SceneObject& foe);
  void refreshChase(platform::SceneObject& foe);
  void resumeChase();
  bool blowRunning() const;
  void dealBlow(float damage);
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

  // small helpers
  platform::SceneObject* targetObject() const { return generalParameters.target.get(); }
  platform::SceneObject* foe() const;
  platform::Animation* anim() const { return body_.anim(); }
  platform::NavAgent* nav() const { return body_.agent(); }
  platform::AudioSource* audio() const { return body_.source(); }
  bool hitClipPlaying() const;
  bool onLink() const { return body_.onLink(); }
  void setDestination(platform::Vec3 p) { body_.setDestination(p); }
  void stopAgent() { body_.stopAgent(); }
  void resumeAgent() { body_.resumeAgent(); }
  void setSpeed(float s) { body_.setSpeed(s); }
  void destroyPlainFx() { destroyIfPlain(engine(), fx); }
  float alertVolume() const { return Kind::alertVolume(soundsVolume); }

  Body body_;
  Hearing hearing_;
  WaypointAuthoring authoring_;
  EffectWatch effects_;

  // Private state (shown in snapshots).
  Roster<AdvancedAiEnemy> enemies;
  Roster<Self> aggressives;  // the aggressive kind's own
  std::vector<platform::ObjectRef> wptransforms;
  int waypointCount = 0;
  float dist = 0, dist2 = 0;
  platform::Vec3 lastTargetPos{0.0f};
  platform::Vec3 rPosition{0.0f};
  platform::Vec3 dPositionn{0.0f};
  platform::ObjectRef companionGo;
  float comHealth = 0;
  int chosenChase = 0, chosenDie = 0, chosenHit = 0, chosenMelee = 0, chosenWander = 0;
  bool isNpc = Kind::kNpc;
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

}  // namespace game::ai
