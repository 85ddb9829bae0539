/*
 * Sorts a shot's contacts into damage or wall marks, then decides when the shot may go. In
 * onContactBegin the designated target or a creature gets the damage and the shot is destroyed,
 * while a solid part of the world goes to hitWorld. That path leaves sound, decal and effect, and
 * sets one-way switches that everyFrame acts on. destroySwitch_ is the gate: hitWorld sets it when
 * there is no effect to wait for, handleImpact once it has dealt with one.
 */
#include "player/Projectile.h"

#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "player/DecalsAutoDestruct.h"

namespace game {

using platform::Vec3;

void Projectile::reflect(platform::TypeBuilder<Projectile>& t) {
  t.field("damage", &Projectile::damage);
  t.field("damageMethodName", &Projectile::damageMethodName);
  t.field("playerTarget", &Projectile::playerTarget);
  t.field("destructionTime", &Projectile::destructionTime);
  t.field("projectileDecal", &Projectile::projectileDecal);
  t.field("decalsDestructionTime", &Projectile::decalsDestructionTime);
  t.field("projectileImpactFx", &Projectile::projectileImpactFx);
  t.field("ImpactFxDestructionTime", &Projectile::ImpactFxDestructionTime);
  t.field("projectileImpactSfx", &Projectile::projectileImpactSfx);
  t.state("impact", &Projectile::impact_);
  t.state("playSwitch", &Projectile::playSwitch_);
  t.state("decalSwitch", &Projectile::decalSwitch_);
  t.state("impactFxSwitch", &Projectile::impactFxSwitch_);
  t.state("destroySwitch", &Projectile::destroySwitch_);
  t.state("audio", &Projectile::audio_);
  t.state("spent", &Projectile::spent_);
  t.state("struckWorld", &Projectile::struckWorld_);
}

std::vector<std::string>& Projectile::creatureTypes() {
  static std::vector<std::string> kinds = {"AdvancedAiEnemy", "AdvancedAiCompanion", "AdvancedAiDefender",
                                                 "AdvancedAiNpcAggressive", "AdvancedAiNpcPassive"};
  return kinds;
}

// The types are looked up on every call, so a change to creatureTypes() counts from the next
// contact. A kind with no registered type is skipped.
bool Projectile::isCreature(const platform::SceneObject& o) {
  // By name: the AI kinds live in a folder built on this one.
  for (const std::string& kind : creatureTypes())
    if (const platform::TypeInfo* type = platform::TypeRegistry::instance().find(kind))
      if (o.getComponent(*type)) return true;
  return false;
}

void Projectile::start() {
  if (projectileImpactSfx) {
    auto* source = object().addComponent<platform::AudioSource>();
    source->setPlayOnAwake(false);
    source->setLoop(false);
    audio_ = source;
  }
  // The clock runs from here and a hit does not extend it: at the default 2.5 seconds, a shot that
  // strikes a wall after 2 leaves its sound half a second at most.
  engine().destroy(&object(), destructionTime);
}

void Projectile::onContactBegin(const platform::Collision& c) {
  platform::SceneObject* other = c.object();
  // A shot that has delivered its damage goes at the end of the frame; a second physics
  // step in the same frame must not let it strike again.
  if (!other || spent_) return;
  static const platform::MessageId kGotHit("GotHit");
  // Tested before the creature kinds, so a target that is also a creature gets damageMethodName
  // alone and not GotHit as well. With an empty damageMethodName the shot still ends here, without
  // a message.
  if (playerTarget && other == playerTarget.get()) {
    spent_ = true;
    if (!damageMethodName.empty()) other->sendMessage(damageMethodName, damage);
    engine().log().log("Projectile hit " + other->name(), platform::ObjectRef(&object()));
    engine().destroy(&object());
    return;
  }
  if (isCreature(*other)) {
    spent_ = true;
    other->sendMessage(kGotHit, damage);
    engine().log().log("Projectile hit " + other->name(), platform::ObjectRef(&object()));
    engine().destroy(&object());
    return;
  }
  // Comes after the two damage tests, so a trigger collider on the target or on a creature still
  // takes the hit.
  if ((c.collider && c.collider->isTrigger()) || other->getComponent<Projectile>()) return;
  hitWorld(c);
}

// May run for several contacts of one shot; the switches keep the sound, the decal and the effect
// to one each.
void Projectile::hitWorld(const platform::Collision& c) {
  const bool first = !struckWorld_;
  struckWorld_ = true;
  if (first) engine().log().log("Projectile hit " + c.object()->name(), platform::ObjectRef(&object()));
  platform::AudioSource* source = audio_.get();
  if (projectileImpactSfx && !playSwitch_ && source && source->enabled()) {
    playSwitch_ = true;
    source->setClip(projectileImpactSfx);
    source->setVolume(kImpactVolume);
    source->play();
  }
  auto* ownCollider = getComponent<platform::Collider>();
  const Vec3 at = ownCollider ? ownCollider->closestPointOnBounds(object().position()) : object().position();
  if (projectileDecal && !decalSwitch_) {
    decalSwitch_ = true;
    // A contact without points has no normal to offer, so its decal faces straight up.
    placeDecal(at, c.contactCount > 0 ? c.contact(0).normal : platform::kUp);
  }
  // With an effect template, the first contact spawns the effect and leaves destroySwitch_ to
  // handleImpact. Without one there is nothing to wait for.
  if (!projectileImpactFx || impactFxSwitch_) {
    destroySwitch_ = true;
  } else {
    impactFxSwitch_ = true;
    impact_ = engine().spawn(*projectileImpactFx.get(), at, platform::identityQuat());
  }
}

// Builds a plane as a template, spawns the decal from it and drops the template. The copy keeps
// its spawned name, because everyFrame finds new decals by that name.
void Projectile::placeDecal(Vec3 at, Vec3 normal) {
  platform::SceneObject* plane = platform::createPrimitive(engine(), platform::PrimitiveKind::Plane);
  platform::SceneObject* decal = engine().spawn(*plane, at, platform::fromToRotation(platform::kUp, normal));
  decal->setLocalScale(Vec3(0.01f, 1.0f, 0.01f));
  if (auto* collider = decal->getComponent<platform::Collider>()) collider->setEnabled(false);
  if (auto* renderer = decal->getComponent<platform::RendererComponent>()) {
    if (auto material = renderer->material()) {
      material->setShader(platform::Shader::find(engine(), kDecalShader));
      material->setMainTexture(projectileDecal);
      material->setColor(platform::Color(1, 1, 1, 1));
    }
  }
  decal->addComponent<DecalsAutoDestruct>()->destructionTime = decalsDestructionTime;
  // The primitive itself, by handle: a level may have its own object called "Plane".
  engine().destroy(plane);
}

// A particle effect stops looping and is destroyed once it is no longer alive. destroySwitch_ is
// set in the same call, so a shot without sound does not wait for the particles; onDestroy then
// sees to the effect.
void Projectile::handleImpact() {
  platform::SceneObject* fx = impact_.get();
  if (!projectileImpactFx || !fx) return;
  if (fx->getComponent<platform::ParticleSystem>()) {
    for (auto* system : fx->getComponentsInChildren<platform::ParticleSystem>(true)) system->loop = false;
    if (!fx->getComponent<platform::ParticleSystem>()->isAlive(true)) engine().destroy(fx);
  } else {
    for (auto* emitter : fx->getComponentsInChildren<platform::ParticleEmitter>(true)) emitter->autodestruct = true;
    engine().destroy(fx, ImpactFxDestructionTime);
  }
  destroySwitch_ = true;
}

void Projectile::hide() {
  if (auto* collider = getComponent<platform::Collider>()) collider->setEnabled(false);
  if (auto* renderer = getComponent<platform::RendererComponent>()) renderer->setEnabled(false);
  // Held where it struck, so the impact sound is heard at the wall and not carried off.
  if (auto* body = getComponent<platform::RigidBody>()) {
    body->setVelocity(Vec3(0.0f));
    body->setKinematic(true);
  }
}

void Projectile::everyFrame() {
  platform::SceneObject* decals = engine().find(kDecalsName);
  if (!decals) decals = engine().createObject(kDecalsName);
  if (platform::SceneObject* fresh = engine().find(kNewDecalName)) {
    // The new name takes this decal out of the search, so the next call can find another. One call
    // files at most one, whichever shot placed it.
    fresh->setName(kFiledDecalName);
    fresh->setParent(decals);
  }
  handleImpact();
  if (!destroySwitch_) return;
  platform::AudioSource* source = audio_.get();
  // The audio source sits on this object and would be cut off with it, so the shot is hidden until
  // the sound ends. hide() can repeat each frame without changing the result.
  if (source && source->isPlaying()) hide();
  else engine().destroy(&object());
}

void Projectile::onDestroy() {
  // A particle effect is only watched while the shot exists; one left behind still goes.
  if (platform::SceneObject* fx = impact_.get()) engine().destroy(fx, ImpactFxDestructionTime);
}

COGMARCH_REGISTER(game::Projectile)

}  // namespace game
