/*
 * Holds a body's settings and velocities in its own fields and mirrors them into a Bullet body
 * while the component is registered with the physics core. Enabling registers it and disabling or
 * destruction removes it; in between, setters write the field first and then tell the core or
 * Bullet, so a value set on an unregistered body is stored. Several methods test only core_ and
 * then dereference sim_, so the two must be set and cleared together. Forces are not applied here:
 * they are summed by mode and the body is queued with the core.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_core.h"

namespace platform {

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass_);
  t.field("drag", &Rigidbody::drag_);
  t.field("angularDrag", &Rigidbody::angularDrag_);
  t.field("useGravity", &Rigidbody::useGravity_);
  t.field("isKinematic", &Rigidbody::isKinematic_);
  t.field("freezeRotation", &Rigidbody::freezeRotation_);
  t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
  t.field("velocity", &Rigidbody::velocity_);
  t.field("angularVelocity", &Rigidbody::angularVelocity_);
  t.single();
}

// The core was handed a reference to this object, so a body that is still registered must leave
// before its memory goes.
Rigidbody::~Rigidbody() {
  if (sim_ && core_) core_->removeBody(*this);
}

void Rigidbody::onEnable() {
  if (auto* core = detail::coreOf(engine())) core->addBody(*this);
}

void Rigidbody::onDisable() {
  if (core_) core_->removeBody(*this);
}

void Rigidbody::setMass(float kg) {
  mass_ = kg;
  if (core_) core_->bodyChanged(*this);
}

void Rigidbody::setDrag(float d) {
  drag_ = d;
  if (core_) core_->applyBodySettings(*sim_);
}

void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = d;
  if (core_) core_->applyBodySettings(*sim_);
}

// A sleeping body would not notice the changed gravity, so it is woken as well.
void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (core_) {
    core_->applyBodySettings(*sim_);
    sim_->rigid()->activate(true);
  }
}

void Rigidbody::setKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (core_) core_->bodyChanged(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (on) angularVelocity_ = Vec3(0.0f);
  if (core_) core_->applyBodySettings(*sim_);
}

// Negative limits become 0, which stops rotation. Passing the current spin back through
// setAngularVelocity applies the new limit at once.
void Rigidbody::setMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(0.0f, w);
  setAngularVelocity(angularVelocity());
}

Vec3 Rigidbody::velocity() const { return sim_ ? detail::fromBt(sim_->rigid()->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (sim_) {
    sim_->rigid()->setLinearVelocity(detail::toBt(v));
    // Zero does not wake the body, so stopping a sleeping body leaves it asleep.
    if (v != Vec3(0.0f)) sim_->rigid()->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return sim_ ? detail::fromBt(sim_->rigid()->getAngularVelocity()) : angularVelocity_;
}

// Too fast a spin is scaled and keeps its axis: with a limit of 7, a spin of length 10 is
// multiplied by 0.7. Frozen rotation then overrides whatever remains.
void Rigidbody::setAngularVelocity(Vec3 w) {
  float len = glm::length(w);
  if (len > maxAngularVelocity_ && len > 0) w *= maxAngularVelocity_ / len;
  if (freezeRotation_) w = Vec3(0.0f);
  angularVelocity_ = w;
  if (sim_) {
    sim_->rigid()->setAngularVelocity(detail::toBt(w));
    if (w != Vec3(0.0f)) sim_->rigid()->activate(true);
  }
}

Vec3 Rigidbody::position() const { return object().position(); }
Quat Rigidbody::rotation() const { return object().rotation(); }

void Rigidbody::movePosition(Vec3 p) { object().setPosition(p); }
void Rigidbody::moveRotation(Quat q) { object().setRotation(q); }

// Sums are kept apart by mode until the core takes them. Calls on an unregistered or kinematic
// body are dropped, not saved for later.
void Rigidbody::accumulate(Vec3 force, Vec3 torque, ForceMode mode) {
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
  // pending_ keeps the body from being queued twice: two pushes of (0, 10, 0) give force_ (0, 20,
  // 0) and one queue entry.
  if (!pending_) {
    pending_ = true;
    core_->queueForces(*this);
  }
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) { accumulate(force, Vec3(0.0f), mode); }

void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) { accumulate(rotation() * force, Vec3(0.0f), mode); }

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) { accumulate(Vec3(0.0f), torque, mode); }

void Rigidbody::addRelativeTorque(Vec3 torque, ForceMode mode) { accumulate(Vec3(0.0f), rotation() * torque, mode); }

// The torque is lever arm times force: pushing (0, 10, 0) at one unit along x from the centre of
// mass gives torque (0, 0, 10).
void Rigidbody::addForceAtPosition(Vec3 force, Vec3 at, ForceMode mode) {
  accumulate(force, glm::cross(at - worldCenterOfMass(), force), mode);
}

void Rigidbody::addExplosionForce(float force, Vec3 at, float radius, float upwardsModifier, ForceMode mode) {
  if (!core_) return;
  const Vec3 com = worldCenterOfMass();
  float dist = glm::length(com - at);
  // With colliders, distance runs to the nearest surface point, and is 0 when the blast lies
  // inside one.
  if (!sim_->colliders.empty()) {
    dist = kInfiniteDistance;
    for (detail::ColliderProxy* p : sim_->colliders)
      dist = std::min(dist, glm::length(detail::closestPoint(p->world, at) - at));
  }
  if (radius > 0.0f && dist > radius) return;
  // Linear falloff: at distance 4 with radius 10 the force is scaled by 0.6. A radius of 0 or less
  // means full force at any distance.
  const float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
  // Lowering the blast centre tilts the push upwards without changing the falloff, which was
  // computed from the real centre.
  Vec3 dir = normalizedOrZero(com - (at - kUp * upwardsModifier));
  if (dir == Vec3(0.0f)) dir = kUp;
  accumulate(dir * (force * falloff), Vec3(0.0f), mode);
}

void Rigidbody::sleep() {
  if (!sim_ || isKinematic_) return;
  btRigidBody* r = sim_->rigid();
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  // forceActivationState is used because Bullet's plain setter ignores the request on bodies whose
  // deactivation is disabled.
  r->forceActivationState(ISLAND_SLEEPING);
  velocity_ = angularVelocity_ = Vec3(0.0f);
}

void Rigidbody::wake() {
  if (sim_) sim_->rigid()->activate(true);
}

bool Rigidbody::isSleeping() const { return sim_ && !sim_->rigid()->isActive(); }

COGMARCH_REGISTER(Rigidbody)

}  // namespace platform
