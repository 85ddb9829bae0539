#pragma once
// Shooting, as every AI kind that shoots does it: a shot request fires or, after
// `reloadTimes` shots, reloads; the "RangedDelay" routine plays the shooting clip, lets
// the projectile leave the projectile origin part-way through it and pauses; the "Reload"
// routine plays the reload clip and fills the gun again.

#include <functional>

#include "ai/ai_body.h"
#include "ai/ai_effects.h"
#include "ai/settings/animation_clips.h"
#include "ai/settings/sound_clips.h"

namespace game::ai {

// What every projectile of a ranged group carries. A group without a damage message name
// (the defender's) gives projectiles that hurt creatures only.
template <class Ranged>
ShotSettings shotSettingsOf(const Ranged& r, const Sound& impactSfx) {
  ShotSettings s;
  s.projectileTemplate = r.projectileTemplate;
  if constexpr (requires { r.damageMethodName; }) s.damageMethodName = r.damageMethodName;
  s.damage = r.rangedProjectileDamage;
  s.destructionTime = r.projectileDestructionTime;
  s.decal = r.projectileDecal;
  s.decalsDestructionTime = r.decalsDestructionTime;
  s.impactFx = r.projectileImpactFx;
  s.impactFxDestructionTime = r.projImpactFxDestTime;
  s.impactSfx = impactSfx;
  s.velocity = r.projectileVelocity;
  return s;
}

enum class ShotStep { Fire, Reload };
// Takes the shot switch (`ready` cleared) and counts the shot; past `reloadTimes` shots
// the request reloads instead.
ShotStep takeShot(bool& ready, int& shots, int reloadTimes);

struct ShotPlan {
  Clip rangedClip;           // queued behind what plays; its length times launchTime is the delay
  float blend = 0.3f;
  float launchTime = 0.5f;   // 0..1 of the clip
  float interval = 1;        // seconds of pause after the shot
  Sound sfx;                 // the report; without one the source falls silent
  float volume = 1;
  ShotSettings settings;
  platform::ObjectRef muzzleTemplate;
};
// "RangedDelay": the projectile (when the settings hold a template) aims at where `foe`
// stands at launch, or along the origin without a foe; it is kept in `pro`, and a muzzle
// effect is spawned into `fx` when none is around. Sets `ready` at the end.
platform::Routine fireShot(platform::Component& shooter, const Body& body, ShotPlan plan,
                           std::function<platform::SceneObject*()> foe, platform::ObjectRef& pro,
                           platform::ObjectRef& fx, bool& ready);
// "Reload": the reload clip and sound; after the clip's length the count starts again and
// `ready` is set.
platform::Routine reloadGun(const Body& body, Clip clip, float blend, Sound sfx, float volume, int& shots, bool& ready);

}  // namespace game::ai
