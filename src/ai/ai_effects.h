#pragma once
// What the AI kinds leave in the world: effects spawned from templates (muzzle flashes,
// hit sparks) and their clean-up, things placed on the ground under a creature, the
// projectiles they fire, and the body at death (ragdoll, removed parts, left-behind
// object, effect, blood decal).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/ai_body.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/sound_clips.h"
#include "platform/render/texture.h"

namespace game::ai {

// ---- effects ----
// Destroys the effect now (end of frame) when it has no particle system on its root.
void destroyIfPlain(platform::Engine& engine, const platform::ObjectRef& fx);
// Watches a spawned effect: with a particle system on its root, looping is switched off
// on it and every particle system below, and it goes once none is alive; without one it
// goes after `plainDelay` seconds (never, for a negative delay).
void tendEffect(platform::Engine& engine, const platform::ObjectRef& fx, double plainDelay);

// The effects one creature spawned and still looks after: its muzzle effect `fx` and its
// newest hit effect `hitfx` (fields of the creature, shown in snapshots), and the hit
// effects that a quicker hit replaced, watched until they are done as well.
struct EffectWatch {
  std::vector<platform::ObjectRef> older;

  // A fresh hit effect becomes `hitfx`; the one it replaces is still watched.
  void keep(platform::ObjectRef& hitfx, platform::SceneObject* fresh);
  // Every frame: a muzzle effect (when the creature has a muzzle template) goes once its
  // particles are done; hit effects (when it has a hit template) too, or after 1 s without particles.
  void tend(platform::Engine& engine, const platform::ObjectRef& fx, bool muzzleTemplate,
            const platform::ObjectRef& hitfx, bool hitTemplate);
  // When the creature goes nobody watches them any more: they get `seconds` to finish.
  void release(platform::Engine& engine, const platform::ObjectRef& fx, const platform::ObjectRef& hitfx,
               double seconds);
};

// ---- the ground ----
inline constexpr float kGroundProbeLift = 0.05f;  // metres above the feet the ray starts
// The first solid surface within `range` metres straight below the creature's position,
// ignoring its own colliders.
std::optional<platform::RaycastHit> groundBelow(const platform::SceneObject& self, float range = 1.0f);
// The hit effect: on the ground below the creature, raised by half its agent's height,
// turned as the creature. nullptr without a template or ground.
platform::SceneObject* spawnHitEffect(platform::SceneObject& self, const platform::ObjectRef& fxTemplate,
                                      const platform::NavAgent* nav);
// A decal on the ground below the creature, 0.05 m up, its up axis on the surface normal.
platform::SceneObject* spawnGroundDecal(platform::SceneObject& self, const platform::ObjectRef& decalTemplate);

// ---- projectiles ----
struct ShotSettings {
  platform::ObjectRef projectileTemplate;
  platform::ObjectRef playerTarget;  // the one object the shot hurts by damageMethodName
  std::string damageMethodName;
  float damage = 0;
  float destructionTime = 2.5f;
  std::shared_ptr<platform::Texture> decal;  // these three are handed on only when set
  float decalsDestructionTime = 10;
  platform::ObjectRef impactFx;
  float impactFxDestructionTime = 2;
  Sound impactSfx;
  float velocity = 20;  // m/s along the shot's forward axis
};
// Spawns the projectile at `from` (position and rotation) with a Projectile component and
// a rigid body (added when missing), gravity off, passing through the shooter's own
// colliders, filled from `settings`. It flies along the origin's direction, or straight at
// `foe` when the foe stands much higher (above 1.3 times the shot's height) or much lower
// (the shot above twice the foe's height).
platform::SceneObject* launchProjectile(platform::SceneObject& shooter, const platform::SceneObject& from,
                                        const ShotSettings& settings, platform::Vec3 foe);

// ---- death ----
// What differs between the kinds at death, after the messages, the sound and the flags.
struct DeathPlan {
  const ClipList* deathClips = nullptr;
  int* chosenDeath = nullptr;      // the drawn death clip is remembered here
  float deathBlend = 0.3f;         // cross-fade to the death clip on the body
  float ragdollBlend = 0.3f;       // cross-fade to the death clip on a ragdoll
  bool ragdollify = false;
  bool ragdollPlaysDeathClip = false;
  platform::ObjectRef ragdollTemplate;
  bool disappear = false;          // the body and its AI component stay, to go later
  bool removeBodyAndSphere = true; // also remove the rigid body and the sphere collider
  platform::ObjectRef leaveBehind;
  platform::Vec3 leaveOffset{0.5f};
  platform::ObjectRef hitEffect;
  platform::ObjectRef bloodDecal;
};
// Name under which a ragdoll receives its death clip.
inline constexpr const char* kRagdollDeathClip = "DeathAnimation";

// The plan every kind's general group fills in the same way (a kind without a left-behind
// object leaves none), with the kind's death clips (the drawn one remembered in `chosen`
// when given) and fade times.
template <class General>
DeathPlan deathPlanOf(const General& g, const ClipList& deathClips, int* chosen, float deathBlend, float ragdollBlend) {
  DeathPlan plan;
  plan.deathClips = &deathClips;
  plan.chosenDeath = chosen;
  plan.deathBlend = deathBlend;
  plan.ragdollBlend = ragdollBlend;
  plan.ragdollify = g.ragdollifyOnDeath;
  plan.ragdollPlaysDeathClip = g.ragdollPlayDieAnim;
  plan.ragdollTemplate = g.ragdollTemplate;
  plan.disappear = g.disappearOnDeath;
  if constexpr (requires { g.leaveGoOnDeath; }) {
    plan.leaveBehind = g.leaveGoOnDeath;
    plan.leaveOffset = g.leaveGoOffset;
  }
  plan.hitEffect = g.hitParticleFx;
  plan.bloodDecal = g.bloodDecalDead;
  return plan;
}

// The death sound at the body's position as a sound of its own (it outlives the body), or
// without one the creature's source falls silent.
void deathSound(platform::SceneObject& self, platform::AudioSource* source, const Sound& dieSfx, float volume);

// A dead body that disappears goes `delay` seconds after its death clip and its sounds
// have ended. Call every frame; the clip is only looked up on a body that may go.
void disappearWhenDone(platform::Component& ai, bool dead, bool disappear, const platform::Animation* anim,
                       const Clip& deathClip, const platform::AudioSource* source, float delay);

// Replaces the body by the ragdoll (the creature's object is destroyed at the end of the
// frame) or plays a death clip on it and removes its collider, agent and, as planned, body
// and sphere, audio source and AI component (at the end of the frame); then the
// left-behind object, the hit effect and the blood decal. Returns the hit effect spawned.
platform::SceneObject* finishBody(platform::Component& ai, Body& body, const DeathPlan& plan);
// The ragdoll on its own: spawned at the creature's pose and local scale, optionally
// playing `deathClip` under the name "DeathAnimation".
platform::SceneObject* makeRagdoll(platform::SceneObject& self, const platform::ObjectRef& ragdollTemplate,
                                   const Clip& deathClip, float blend);

}  // namespace game::ai
