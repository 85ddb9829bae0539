/*
 * Creates and clears away what fights and deaths leave in the scene: effects, decals, projectiles
 * and ragdolls. Spawned effects are held by handle and tended repeatedly until they have played
 * out. Ground placement goes through one downward probe, which finishBody() shares between the
 * blood and the hit effect. finishBody() either replaces the creature with a ragdoll or strips it
 * down to a corpse, and disappearWhenDone() can later remove that corpse.
 */
#include "ai/ai_effects.h"

#include "ai/ai_clips.h"
#include "platform/render/particles.h"
#include "player/Projectile.h"

namespace game::ai {

using platform::Vec3;

// Effects with a particle system on their root are left alone here; tendEffect() lets those fade
// out.
void destroyIfPlain(platform::Engine& engine, const platform::ObjectRef& fx) {
  platform::SceneObject* o = fx.get();
  if (o && !o->getComponent<platform::ParticleSystem>()) engine.destroy(o);
}

void tendEffect(platform::Engine& engine, const platform::ObjectRef& fx, double plainDelay) {
  platform::SceneObject* o = fx.get();
  if (!o) return;
  if (auto* root = o->getComponent<platform::ParticleSystem>()) {
    // Looping is turned off in the whole hierarchy, because one looping child would keep the
    // effect alive for good. Live particles then finish before the object is destroyed on a later
    // call.
    for (auto* system : o->getComponentsInChildren<platform::ParticleSystem>(true)) system->loop = false;
    if (!root->isAlive(true)) engine.destroy(o);
  } else if (plainDelay >= 0) {
    engine.destroy(o, plainDelay);
  }
}

// hitfx holds only the newest effect. The previous one moves to the older list so that it is still
// tended, and a failed spawn leaves both unchanged.
void EffectWatch::keep(platform::ObjectRef& hitfx, platform::SceneObject* fresh) {
  if (!fresh) return;
  if (hitfx) older.push_back(hitfx);
  hitfx = fresh;
}

void EffectWatch::tend(platform::Engine& engine, const platform::ObjectRef& fx, bool muzzleTemplate,
                       const platform::ObjectRef& hitfx, bool hitTemplate) {
  // A plain muzzle effect is not removed here, while plain hit effects go after one second.
  if (muzzleTemplate) tendEffect(engine, fx, -1);
  if (hitTemplate) tendEffect(engine, hitfx, 1.0);
  for (const platform::ObjectRef& effect : older) tendEffect(engine, effect, 1.0);
  // Handles read as empty once their object is gone; dropping them keeps the list from growing
  // with every hit.
  std::erase_if(older, [](const platform::ObjectRef& r) { return !r; });
}

// Destroys all held effects after the same delay, whether or not they have particles, so no
// further tending is needed.
void EffectWatch::release(platform::Engine& engine, const platform::ObjectRef& fx, const platform::ObjectRef& hitfx,
                          double seconds) {
  for (const platform::ObjectRef& effect : older) engine.destroy(effect, seconds);
  engine.destroy(hitfx, seconds);
  engine.destroy(fx, seconds);
}

void deathSound(platform::SceneObject& self, platform::AudioSource* source, const Sound& dieSfx, float volume) {
  // The death sound plays at a point in the world and not on the creature's source, so it does not
  // depend on that source staying. Without a death sound, the source is silenced instead.
  if (dieSfx) platform::AudioSource::playClipAtPoint(self.engine(), dieSfx, self.position(), volume);
  else if (source) source->stop();
}

void disappearWhenDone(platform::Component& ai, bool dead, bool disappear, const platform::Animation* anim,
                       const Clip& deathClip, const platform::AudioSource* source, float delay) {
  if (!dead || !disappear) return;
  // Meant to be called repeatedly: the delay counts from the first call that finds both clip and
  // source finished. A missing clip or source counts as finished.
  if (!isPlaying(anim, deathClip) && !(source && source->isPlaying())) ai.engine().destroy(&ai.object(), delay);
}

std::optional<platform::RaycastHit> groundBelow(const platform::SceneObject& self, float range) {
  auto* physics = self.engine().module<platform::PhysicsWorld>();
  if (!physics) return std::nullopt;
  // A creature's feet stand exactly on the ground, and a ray that starts on a surface
  // does not report it: the ray starts a little above the feet, reaching as far below.
  const Vec3 from = self.position() + platform::kUp * kGroundProbeLift;
  // The range grows by the lift so that the reach below the feet stays the same. The creature's
  // own parts are passed over, or they would be taken for ground.
  for (const platform::RaycastHit& hit : physics->raycastAll(from, -platform::kUp, range + kGroundProbeLift)) {
    platform::SceneObject* o = hit.object();
    if (o && !o->isChildOf(self)) return hit;
  }
  return std::nullopt;
}

namespace {

platform::SceneObject* hitEffectAt(platform::SceneObject& self, const platform::ObjectRef& fxTemplate,
                                   const platform::NavAgent* nav, const std::optional<platform::RaycastHit>& ground) {
  platform::SceneObject* original = fxTemplate.get();
  if (!original || !ground) return nullptr;
  // The effect sits at half the agent's height: 1 m above the ground for the 2 m assumed without
  // an agent.
  const float height = nav ? nav->height : 2.0f;
  return self.engine().spawn(*original, ground->point + Vec3(0, height * 0.5f, 0), self.rotation());
}

platform::SceneObject* decalAt(platform::SceneObject& self, const platform::ObjectRef& decalTemplate,
                               const std::optional<platform::RaycastHit>& ground) {
  platform::SceneObject* original = decalTemplate.get();
  if (!original || !ground) return nullptr;
  // The 5 cm gap keeps the decal from flickering against the surface, and the rotation lays it
  // flat on slopes.
  return self.engine().spawn(*original, ground->point + Vec3(0, 0.05f, 0),
                             platform::fromToRotation(platform::kUp, ground->normal));
}

}  // namespace

platform::SceneObject* spawnHitEffect(platform::SceneObject& self, const platform::ObjectRef& fxTemplate,
                                      const platform::NavAgent* nav) {
  // Checking the template first saves a raycast when there is nothing to spawn.
  if (!fxTemplate) return nullptr;
  return hitEffectAt(self, fxTemplate, nav, groundBelow(self));
}

platform::SceneObject* spawnGroundDecal(platform::SceneObject& self, const platform::ObjectRef& decalTemplate) {
  if (!decalTemplate) return nullptr;
  return decalAt(self, decalTemplate, groundBelow(self));
}

platform::SceneObject* launchProjectile(platform::SceneObject& shooter, const platform::SceneObject& from,
                                        const ShotSettings& settings, Vec3 foe) {
  platform::SceneObject* original = settings.projectileTemplate.get();
  if (!original) return nullptr;
  platform::Engine& engine = shooter.engine();
  platform::SceneObject* shot = engine.spawn(*original, from.position(), from.rotation());
  auto* projectile = getOrAdd<Projectile>(*shot);
  auto* body = getOrAdd<platform::RigidBody>(*shot);
  // The shot starts at the shooter, so collisions between their colliders are switched off before
  // it gets its velocity. The shooter's triggers, such as the awareness sphere, are left out of
  // this.
  if (auto* physics = engine.module<platform::PhysicsWorld>())
    for (auto* own : shooter.getComponentsInChildren<platform::Collider>(true))
      if (!own->isTrigger())
        for (auto* theirs : shot->getComponentsInChildren<platform::Collider>(true)) physics->ignoreCollision(*own, *theirs);
  body->setUseGravity(false);

  projectile->playerTarget = settings.playerTarget;
  projectile->damage = settings.damage;
  projectile->destructionTime = settings.destructionTime;
  projectile->damageMethodName = settings.damageMethodName;
  // Decal, impact effect and impact sound are only overwritten when the settings have one;
  // otherwise the projectile keeps its own.
  if (settings.decal) {
    projectile->projectileDecal = settings.decal;
    projectile->decalsDestructionTime = settings.decalsDestructionTime;
  }
  if (settings.impactFx) {
    projectile->projectileImpactFx = settings.impactFx;
    projectile->ImpactFxDestructionTime = settings.impactFxDestructionTime;
  }
  if (settings.impactSfx) projectile->projectileImpactSfx = settings.impactSfx;

  const float foeHeight = foe.y;
  const float shotHeight = shot->position().y;
  // The shot flies along the muzzle's direction unless the heights differ a lot. From 1.5 m it
  // turns towards a foe above 1.95 m or below 0.75 m; a foe at 1 m gets a straight shot.
  if (foeHeight > 1.3f * shotHeight || shotHeight > 2.0f * foeHeight) shot->lookAt(foe);
  // The velocity comes after the turn because it follows the shot's forward direction.
  body->setVelocity(shot->forward() * settings.velocity);
  return shot;
}

platform::SceneObject* makeRagdoll(platform::SceneObject& self, const platform::ObjectRef& ragdollTemplate,
                                   const Clip& deathClip, float blend) {
  platform::SceneObject* original = ragdollTemplate.get();
  if (!original) return nullptr;
  platform::SceneObject* ragdoll = self.engine().spawn(*original, self.position(), self.rotation());
  // The spawn takes only position and rotation, so the creature's scale is copied separately.
  ragdoll->setLocalScale(self.localScale());
  if (deathClip) {
    auto* animation = getOrAdd<platform::Animation>(*ragdoll);
    // The clip is added under a fixed name, so the cross-fade does not depend on what the clip
    // itself is called.
    animation->addClip(deathClip, kRagdollDeathClip);
    animation->crossFade(kRagdollDeathClip, blend);
  }
  return ragdoll;
}

platform::SceneObject* finishBody(platform::Component& ai, Body& body, const DeathPlan& plan) {
  platform::SceneObject& self = ai.object();
  platform::Engine& engine = ai.engine();
  static const ClipList kNoClips;
  // A plan may leave out the clip list and the index: an empty list draws nothing, and a local
  // variable takes the index.
  const ClipList& deaths = plan.deathClips ? *plan.deathClips : kNoClips;
  int drawn = 0;
  int& chosen = plan.chosenDeath ? *plan.chosenDeath : drawn;
  // One look at the ground, before a ragdoll stands where the body was.
  const auto ground = groundBelow(self);
  const platform::NavAgent* nav = body.agent();

  bool replaced = false;
  if (plan.ragdollify && plan.ragdollTemplate) {
    Clip clip;
    if (plan.ragdollPlaysDeathClip && draw(engine.random(), deaths, chosen)) clip = at(deaths, chosen);
    // A ragdoll that could not be spawned leaves this false, and the body itself then plays the
    // death.
    replaced = makeRagdoll(self, plan.ragdollTemplate, clip, plan.ragdollBlend) != nullptr;
  }
  if (!replaced) {
    crossFadeDrawn(body.anim(), engine.random(), deaths, chosen, plan.deathBlend);
    // Without collider and agent the corpse no longer blocks others or steers itself.
    self.removeComponent(self.getComponent<platform::Collider>());
    self.removeComponent(body.agent());
    if (plan.removeBodyAndSphere) {
      self.removeComponent(self.getComponent<platform::RigidBody>());
      self.removeComponent(self.getComponent<platform::SphereCollider>());
    }
    // A corpse that is to disappear keeps its AI component and source, since disappearWhenDone()
    // needs both to tell when to remove it. Otherwise they go now; self and engine were fetched at
    // the top, so nothing below uses ai.
    if (!plan.disappear) {
      self.removeComponent(body.source());
      self.removeComponent(&ai);
    }
  }
  // What is left behind appears with or without a ragdoll, unrotated and offset along the world's
  // axes.
  if (platform::SceneObject* original = plan.leaveBehind.get())
    engine.spawn(*original, self.position() + plan.leaveOffset, platform::identityQuat());
  platform::SceneObject* effect = plan.hitEffect ? hitEffectAt(self, plan.hitEffect, nav, ground) : nullptr;
  if (plan.bloodDecal) decalAt(self, plan.bloodDecal, ground);
  // The replaced creature goes last, because the spawns above still read its position and
  // rotation.
  if (replaced) engine.destroy(&self);
  return effect;
}

}  // namespace game::ai
