/*
 * Connects colliders to the physics core. Enabling a collider adds it to the core and disabling
 * removes it; in between, setters store their value and then notify the core through shapeChanged,
 * which does nothing while the collider is outside the simulation. The shapes differ only in the
 * LocalShape they fill in. The geometric queries ask detail::shapeNow for a world shape on each
 * call, so they keep no cached pose here.
 */
#include <algorithm>

#include "platform/physics/physics_core.h"

namespace platform {

using detail::LocalShape;
using detail::ShapeKind;

// ---- results --------------------------------------------------------------------------------

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }
// Dereferences the collider pointer, so call it only while that collider is still alive; a null
// collider gives null.
SceneObject* Collision::object() const { return collider ? &collider->object() : nullptr; }
SceneObject* ControllerHit::object() const { return collider ? &collider->object() : nullptr; }

// ---- Collider -------------------------------------------------------------------------------

void Collider::reflect(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger_);
  t.field("sharedMaterial", &Collider::material_);
  t.state("ignoring", &Collider::ignored_);
  t.state("sensing", &Collider::sensing_);
}

Collider::~Collider() {
  if (proxy_ && core_) core_->removeCollider(*this, false);
}

void Collider::onEnable() {
  if (auto* core = detail::coreOf(engine())) core->addCollider(*this);
}

void Collider::onDisable() {
  if (core_) core_->removeCollider(*this);
}

void Collider::shapeChanged() {
  if (core_) core_->colliderChanged(*this);
}

void Collider::senseOnly(ObjectRef target) {
  if (target == sensing_) return;
  sensing_ = target;
  if (core_) core_->sensingChanged(*this);
}

// The flag decides how the core treats the collider, so a change while simulated takes it out and
// adds it again, the latter only if it is still active and enabled. The core pointer is copied
// first because core_ is set only while in the simulation, and removal ends that.
void Collider::setTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (detail::PhysicsCore* core = core_) {
    core->removeCollider(*this);
    if (isActiveAndEnabled()) core->addCollider(*this);
  }
}

// The geometry stays the same, but shapeChanged is also how the core learns of a new material.
void Collider::setSharedMaterial(std::shared_ptr<PhysicMaterial> m) {
  material_ = std::move(m);
  shapeChanged();
}

RigidBody* Collider::attachedBody() const {
  if (proxy_ && proxy_->bodySim) return proxy_->bodySim->body;
  return object().getComponentInParent<RigidBody>();
}

Bounds Collider::bounds() const {
  detail::WorldShape s = detail::shapeNow(*this);
  return Bounds::fromMinMax(s.aabbMin, s.aabbMax);
}

Vec3 Collider::closestPointOnBounds(Vec3 position) const { return bounds().closestPoint(position); }

Vec3 Collider::closestPoint(Vec3 position) const { return detail::closestPoint(detail::shapeNow(*this), position); }

bool Collider::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) const {
  float len = glm::length(direction);
  // Written as a negated comparison so that a NaN length is rejected along with a zero one.
  if (!(len > 1e-12f)) return false;
  // With a unit direction t is in metres: (0, 0, 4) becomes (0, 0, 1), and a surface 3 m away
  // gives t = 3. On a miss, hit is left untouched.
  Vec3 d = direction / len;
  float t;
  Vec3 n;
  if (!detail::raycastShape(detail::shapeNow(*this), origin, d, maxDistance, t, n)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedBody();
  hit.point = origin + d * t;
  hit.normal = n;
  hit.distance = t;
  return true;
}

// ---- the shapes ----------------------------------------------------------------------------

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
  t.base<Collider>();
  t.field("center", &BoxCollider::center_);
  t.field("size", &BoxCollider::size_);
}

void BoxCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

LocalShape BoxCollider::localShape() const {
  LocalShape s;
  s.kind = ShapeKind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>();
  t.field("center", &SphereCollider::center_);
  t.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  // Setting the same radius again costs nothing, as the core is not notified.
  if (r == radius_) return;
  radius_ = r;
  shapeChanged();
}

LocalShape SphereCollider::localShape() const {
  LocalShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>();
  t.field("center", &CapsuleCollider::center_);
  t.field("radius", &CapsuleCollider::radius_);
  t.field("height", &CapsuleCollider::height_);
  t.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // Out-of-range axes go to the nearest valid one: -1 becomes 0 (x) and 5 becomes 2 (z).
  direction_ = std::clamp(axis, 0, 2);
  shapeChanged();
}

// The height includes both caps: height 2 with radius 0.5 leaves 1 m between the cap centres.
LocalShape CapsuleCollider::localShape() const {
  LocalShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

// Collider is abstract because localShape is pure virtual, so only the derived shapes can be
// instantiated.
COGMARCH_REGISTER(Collider)
COGMARCH_REGISTER(BoxCollider)
COGMARCH_REGISTER(SphereCollider)
COGMARCH_REGISTER(CapsuleCollider)

}  // namespace platform
