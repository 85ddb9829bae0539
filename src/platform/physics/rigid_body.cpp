/*
 * Implements the rigid body component, whose settings and velocities live in its own fields and
 * are mirrored to a Bullet body while it is enrolled in a PhysicsCore. Enabling enrols it;
 * disabling or destroying it takes it out. Property setters store the value first and then pass it
 * on if a simulation exists, so values set while disabled are kept. Velocities are read back from
 * Bullet when there is a body. Forces are not applied at once but summed by mode and queued with
 * the core.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_core.h"

namespace platform {

void RigidBody::reflect(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass_);
  t.field("drag", &RigidBody::drag_);
  t.field("angularDrag", &RigidBody::angularDrag_);
  t.field("useGravity", &RigidBody::useGravity_);
  t.field("isKinematic", &RigidBody::isKinematic_);
  t.field("freezeRotation", &RigidBody::freezeRotation_);
  t.field("maxAngularVelocity", &RigidBody::maxAngularVelocity_);
  t.field("velocity", &RigidBody::velocity_);
  t.field("angularVelocity", &RigidBody::angularVelocity_);
  t.single();
}

RigidBody::~RigidBody() {
  // Covers destruction while still enrolled, so that the core is not left holding a dead
  // component.
  if (sim_ && core_) core_->removeBody(*this);
}

void RigidBody::onEnable() {
  if (auto* core = detail::coreOf(engine())) core->addBody(*this);
}

void RigidBody::onDisable() {
  if (core_) core_->removeBody(*this);
}

void RigidBody::setMass(float kg) {
  mass_ = kg;
  if (core_) core_->bodyChanged(*this);
}

void RigidBody::setDrag(float d) {
  drag_ = d;
  // Only core_ is tested before sim_ is dereferenced, here and in the setters below, so core_ may
  // be set only while sim_ is set too.
  if (core_) core_->applyBodySettings(*sim_);
}

void RigidBody::setAngularDrag(float d) {
  angularDrag_ = d;
  if (core_) core_->applyBodySettings(*sim_);
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  if (core_) {
    core_->applyBodySettings(*sim_);
    // Bullet does not move a sleeping body, so without this a resting one would ignore the change
    // until something else woke it.
    sim_->rigid()->activate(true);
  }
}

void RigidBody::setKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (core_) core_->bodyChanged(*this);
}

void RigidBody::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (on) angularVelocity_ = Vec3(0.0f);
  if (core_) core_->applyBodySettings(*sim_);
}

void RigidBody::setMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(0.0f, w);
  // Sends the current spin through the setter again so that a lowered limit takes effect at once.
  setAngularVelocity(angularVelocity());
}

Vec3 RigidBody::velocity() const { return sim_ ? detail::fromBt(sim_->rigid()->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (sim_) {
    sim_->rigid()->setLinearVelocity(detail::toBt(v));
    // Setting zero does not wake the body, so one that is asleep stays asleep.
    if (v != Vec3(0.0f)) sim_->rigid()->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  return sim_ ? detail::fromBt(sim_->rigid()->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  float len = glm::length(w);
  // Scales the vector down to the limit and keeps its axis: with a limit of 7, (0, 14, 0) is
  // multiplied by 7 / 14 and becomes (0, 7, 0).
  if (len > maxAngularVelocity_ && len > 0) w *= maxAngularVelocity_ / len;
  if (freezeRotation_) w = Vec3(0.0f);
  angularVelocity_ = w;
  if (sim_) {
    sim_->rigid()->setAngularVelocity(detail::toBt(w));
    if (w != Vec3(0.0f)) sim_->rigid()->activate(true);
  }
}

Vec3 RigidBody::position() const { return object().position(); }
Quat RigidBody::rotation() const { return object().rotation(); }

void RigidBody::movePosition(Vec3 p) { object().setPosition(p); }
void RigidBody::moveRotation(Quat q) { object().setRotation(q); }

void RigidBody::accumulate(Vec3 force, Vec3 torque, ForceMode mode) {
  // Forces on a kinematic or unenrolled body are dropped, not saved for later.
  if (!core_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      angularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      torqueImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      angularVelocityChange_ += torque;
      break;
  }
  // The flag keeps the body in the queue once, however many forces are added before it is cleared.
  if (!pending_) {
    pending_ = true;
    core_->queueForces(*this);
  }
}

void RigidBody::addForce(Vec3 force, ForceMode mode) { accumulate(force, Vec3(0.0f), mode); }

void RigidBody::addRelativeForce(Vec3 force, ForceMode mode) { accumulate(rotation() * force, Vec3(0.0f), mode); }

void RigidBody::addTorque(Vec3 torque, ForceMode mode) { accumulate(Vec3(0.0f), torque, mode); }

void RigidBody::addRelativeTorque(Vec3 torque, ForceMode mode) { accumulate(Vec3(0.0f), rotation() * torque, mode); }

void RigidBody::addForceAtPosition(Vec3 force, Vec3 at, ForceMode mode) {
  // The lever arm from the centre of mass gives the torque: a force of (0, 10, 0) applied 2 units
  // along x from it yields (0, 0, 20).
  accumulate(force, glm::cross(at - worldCenterOfMass(), force), mode);
}

void RigidBody::addExplosionForce(float force, Vec3 at, float radius, float upwardsModifier, ForceMode mode) {
  if (!core_) return;
  const Vec3 com = worldCenterOfMass();
  float dist = glm::length(com - at);
  // With colliders, distance is measured to the nearest point of any of them, so a large body is
  // reached even if its centre lies outside the radius. Without any, the centre of mass is used.
  if (!sim_->colliders.empty()) {
    dist = kInfiniteDistance;
    for (detail::ColliderProxy* p : sim_->colliders)
      dist = std::min(dist, glm::length(detail::closestPoint(p->world, at) - at));
  }
  if (radius > 0.0f && dist > radius) return;
  // Fades linearly to nothing at the edge: radius 10 and distance 4 leave 0.6 of the force. A
  // radius of zero or less means full strength at any distance.
  const float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
  // The modifier lowers the apparent source, which tilts the push upwards without changing the
  // falloff. If source and centre coincide there is no direction, so straight up is used.
  Vec3 dir = normalizedOrZero(com - (at - kUp * upwardsModifier));
  if (dir == Vec3(0.0f)) dir = kUp;
  accumulate(dir * (force * falloff), Vec3(0.0f), mode);
}

void RigidBody::sleep() {
  if (!sim_ || isKinematic_) return;
  btRigidBody* r = sim_->rigid();
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  // The forced call sets the state even where Bullet's ordinary setter would refuse, as on a body
  // with deactivation disabled.
  r->forceActivationState(ISLAND_SLEEPING);
  velocity_ = angularVelocity_ = Vec3(0.0f);
}

void RigidBody::wake() {
  if (sim_) sim_->rigid()->activate(true);
}

bool RigidBody::isSleeping() const { return sim_ && !sim_->rigid()->isActive(); }

COGMARCH_REGISTER(RigidBody)

}  // namespace platform
