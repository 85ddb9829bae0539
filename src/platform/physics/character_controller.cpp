// The character controller: a capsule that moves by sweeps against the world. A move is
// climb (step offset and upward motion), slide sideways, settle down (step offset back and
// downward motion). A climb that lands on nothing walkable is taken back.

#include <algorithm>
#include <cmath>

#include "platform/core/lifecycle.h"
#include "platform/physics/physics_core.h"

namespace platform {

using detail::ColliderProxy;
using detail::PhysicsCore;
using detail::SimKind;
using detail::SimObject;

namespace {

constexpr int kMaxSlides = 4;

struct SweepHit {
  bool hit = false;
  float fraction = 1.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  ColliderProxy* proxy = nullptr;
};

struct TouchedCollider {
  ColliderProxy* proxy;
  uint32_t id;
  Vec3 point, normal;
};

bool mayTouch(PhysicsCore& core, const SimObject& self, const SimObject& other) {
  if (&other == &self || other.kind == SimKind::Trigger || other.colliders.empty()) return false;
  if (!core.layersCollide(self.layer, other.layer)) return false;
  const Collider& me = *self.colliders[0]->collider;
  for (ColliderProxy* p : other.colliders)
    if (core.ignored(me, *p->collider)) return false;
  return true;
}

ColliderProxy* childProxy(const SimObject& s, int index) {
  if (s.colliders.empty()) return nullptr;
  if (!s.compound) return s.colliders[0];
  return index >= 0 && index < static_cast<int>(s.colliders.size()) ? s.colliders[static_cast<size_t>(index)] : nullptr;
}

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
  SweepCallback(PhysicsCore& core, const SimObject& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), core_(core), self_(self), dir_((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const SimObject* s = PhysicsCore::simOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return s && mayTouch(core_, self_, *s);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Touching a surface while moving along or away from it does not block.
    if (n.dot(dir_) > btScalar(-1e-4)) return m_closestHitFraction;
    if (r.m_hitFraction <= m_closestHitFraction)
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int childIndex = -1;

private:
  PhysicsCore& core_;
  const SimObject& self_;
  btVector3 dir_;
};

class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
public:
  PenetrationCallback(PhysicsCore& core, const SimObject& self) : core_(core), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Moving bodies never push the controller out: a shot flying into the player must stay
    // in contact until the next step reports the collision.
    if (!o->isStaticOrKinematicObject()) return false;
    const SimObject* s = PhysicsCore::simOf(o);
    return s && mayTouch(core_, self_, *s);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= deepest) return 0;
    deepest = depth;
    // The normal points from B towards A: push us along it when we are A.
    btVector3 n = cp.m_normalWorldOnB;
    push = detail::fromBt(a->getCollisionObject() == self_.co.get() ? n : -n);
    return 0;
  }
  float deepest = 0.0f;
  Vec3 push{0.0f};

private:
  PhysicsCore& core_;
  const SimObject& self_;
};

// One move's sweeps, with the touched colliders gathered for the hit notifications.
struct Mover {
  Mover(PhysicsCore* c, SimObject* s, const btConvexShape* sh, float sk, float cl)
      : core(c), sim(s), shape(sh), skin(sk), cosLimit(cl) {}
  PhysicsCore* core;
  SimObject* sim;
  const btConvexShape* shape;
  float skin;
  float cosLimit;
  float highestEdge = 0.0f;  // world height: edges above it are not stood on
  uint32_t flags = 0;
  bool groundHit = false;
  bool groundWalkable = false;
  std::vector<TouchedCollider> touched;

  bool walkable(Vec3 n) const { return n.y >= cosLimit - 1e-4f; }

  SweepHit sweep(Vec3 from, Vec3 to) {
    SweepHit h;
    if (glm::length2(to - from) < 1e-14f) return h;
    btTransform a(btQuaternion::getIdentity(), detail::toBt(from));
    btTransform b(btQuaternion::getIdentity(), detail::toBt(to));
    SweepCallback cb(*core, *sim, a.getOrigin(), b.getOrigin());
    core->world().convexSweepTest(shape, a, b, cb);
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = normalizedOrZero(detail::fromBt(cb.m_hitNormalWorld));
    h.point = detail::fromBt(cb.m_hitPointWorld);
    if (const SimObject* s = PhysicsCore::simOf(cb.m_hitCollisionObject)) h.proxy = childProxy(*s, cb.childIndex);
    return h;
  }

  void touch(const SweepHit& h) {
    if (!h.proxy) return;
    for (auto& t : touched)
      if (t.proxy == h.proxy) return;
    touched.push_back({h.proxy, h.proxy->id, h.point, h.normal});
  }

  // Pushes the capsule out of anything it starts inside.
  Vec3 recover(Vec3 pos) {
    for (int i = 0; i < 4; ++i) {
      sim->co->setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::toBt(pos)));
      PenetrationCallback cb(*core, *sim);
      core->world().contactTest(sim->co.get(), cb);
      if (cb.deepest <= 1e-4f) break;
      pos += cb.push * (cb.deepest + skin * 0.5f);
    }
    return pos;
  }

  // Straight up (no sliding): returns where the climb stopped.
  Vec3 climb(Vec3 pos, float height, bool reportAbove) {
    if (height <= 0.0f) return pos;
    SweepHit h = sweep(pos, pos + kUp * height);
    if (!h.hit) return pos + kUp * height;
    touch(h);
    if (reportAbove) flags |= kCollidedAbove;
    return pos + kUp * std::max(0.0f, h.fraction * height - skin);
  }

  // Sideways, sliding along what it meets; walls steeper than the limit are not climbed.
  Vec3 slide(Vec3 pos, Vec3 motion) {
    Vec3 remaining = motion;
    const Vec3 wanted = normalizedOrZero(motion);
    for (int i = 0; i < kMaxSlides; ++i) {
      float len = glm::length(remaining);
      if (len < 1e-6f) break;
      Vec3 dir = remaining / len;
      SweepHit h = sweep(pos, pos + remaining);
      if (!h.hit) {
        pos += remaining;
        break;
      }
      float travel = std::max(0.0f, h.fraction * len - skin);
      pos += dir * travel;
      touch(h);
      Vec3 n = h.normal;
      if (walkable(n)) {
        flags |= kCollidedBelow;
      } else {
        if (n.y < -0.7f) flags |= kCollidedAbove;
        else flags |= kCollidedSides;
        Vec3 flat(n.x, 0.0f, n.z);
        if (glm::length2(flat) > 1e-8f) n = glm::normalize(flat);
      }
      Vec3 rest = dir * (len - travel);
      remaining = rest - n * glm::dot(rest, n);
      if (glm::dot(remaining, wanted) <= 0.0f) break;
    }
    return pos;
  }

  // Down by `depth`, sliding down steep faces and stopping on walkable ground.
  Vec3 settle(Vec3 pos, float depth) {
    Vec3 remaining = -kUp * depth;
    for (int i = 0; i < kMaxSlides; ++i) {
      float len = glm::length(remaining);
      if (len < 1e-6f) break;
      Vec3 dir = remaining / len;
      SweepHit h = sweep(pos, pos + remaining);
      if (!h.hit) {
        pos += remaining;
        break;
      }
      float travel = std::max(0.0f, h.fraction * len - skin);
      pos += dir * travel;
      touch(h);
      groundHit = true;
      if (walkable(h.normal) || walkableBelow(h.point, pos)) {
        groundWalkable = true;
        flags |= kCollidedBelow;
        break;
      }
      flags |= kCollidedSides;
      Vec3 rest = dir * (len - travel);
      remaining = rest - h.normal * glm::dot(rest, h.normal);
      if (remaining.y >= 0.0f) break;
    }
    return pos;
  }

  // A capsule meeting an edge touches it with its round side, so the contact's normal
  // leans; the surface beyond the edge (found by a short ray just past it) decides.
  bool walkableBelow(Vec3 point, Vec3 center) {
    if (point.y > highestEdge) return false;
    Vec3 in = normalizedOrZero(Vec3(point.x - center.x, 0.0f, point.z - center.z)) * 0.01f;
    RaycastHit hit;
    uint32_t mask = core->layerMaskOf(sim->layer);
    if (!core->raycast(point + in + kUp * 0.05f, -kUp, 0.1f, mask, QueryTriggers::Ignore, &hit, nullptr, false))
      return false;
    return walkable(hit.normal);
  }

  // Whether walkable ground lies just below, without moving.
  bool probe(Vec3 pos) {
    SweepHit h = sweep(pos, pos - kUp * (skin * 2.0f + 0.01f));
    if (h.hit && walkable(h.normal)) {
      touch(h);
      return true;
    }
    return false;
  }
};

}  // namespace

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
  t.base<Collider>();
  t.field("center", &CharacterController::center_);
  t.field("radius", &CharacterController::radius_);
  t.field("height", &CharacterController::height_);
  t.field("slopeLimit", &CharacterController::slopeLimit_);
  t.field("stepOffset", &CharacterController::stepOffset_);
  t.field("skinWidth", &CharacterController::skinWidth_);
  t.field("minMoveDistance", &CharacterController::minMoveDistance_);
  t.state("isGrounded", &CharacterController::grounded_);
  t.state("velocity", &CharacterController::velocity_);
}

detail::LocalShape CharacterController::localShape() const {
  detail::LocalShape s;
  s.kind = detail::ShapeKind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = std::max(height_, radius_ * 2.0f);
  s.direction = 1;
  s.upright = true;
  return s;
}

void CharacterController::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void CharacterController::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CharacterController::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

uint32_t CharacterController::move(Vec3 motion) {
  SceneObject& o = object();
  const float dt = engine().time().deltaTime;
  flags_ = kCollidedNone;
  if (glm::length(motion) < minMoveDistance_) {
    velocity_ = Vec3(0.0f);
    return flags_;
  }
  if (!core_ || !proxy_ || !proxy_->sim) {
    o.setPosition(o.position() + motion);
    velocity_ = dt > 0.0f ? motion / dt : Vec3(0.0f);
    grounded_ = false;
    return flags_;
  }
  PhysicsCore& core = *core_;
  ColliderProxy& proxy = *proxy_;
  SimObject& sim = *proxy.sim;
  const float skin = std::clamp(skinWidth_, 0.001f, 0.02f);
  const float cosLimit = std::cos(std::clamp(slopeLimit_, 0.0f, 90.0f) * kDeg2Rad);
  const Vec3 offset = o.rotation() * proxy.offsetPos;
  const Vec3 start = o.position() + offset;

  auto run = [&](Vec3 from, float step) {
    Mover m(&core, &sim, static_cast<const btConvexShape*>(proxy.shape.get()), skin, cosLimit);
    m.highestEdge = from.y - proxy.halfLength - proxy.radius + step + 0.01f;
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    Vec3 pos = m.climb(from, up + step, up > 0.0f);
    const float stepUsed = std::max(0.0f, (pos.y - from.y) - up);
    pos = m.slide(pos, Vec3(motion.x, 0.0f, motion.z));
    pos = m.settle(pos, stepUsed + down);
    return std::make_pair(pos, std::move(m));
  };

  const bool horizontal = motion.x * motion.x + motion.z * motion.z > 1e-12f;
  Mover first(&core, &sim, static_cast<const btConvexShape*>(proxy.shape.get()), skin, cosLimit);
  Vec3 from = first.recover(start);
  float step = horizontal && grounded_ ? std::max(0.0f, stepOffset_) : 0.0f;
  auto [pos, m] = run(from, step);
  // A step up that found nothing walkable to stand on is not a step: walk at floor level.
  if (step > 0.0f && !m.groundWalkable && pos.y > from.y + std::max(motion.y, 0.0f) + 1e-3f) {
    auto again = run(from, 0.0f);
    pos = again.first;
    m = std::move(again.second);
  }
  // A lifted slide can catch on something overhead (a lintel lower than head plus step) that
  // the walk at floor level passes under: take whichever got farther.
  if (step > 0.0f && horizontal) {
    auto flatProgress = [&](Vec3 p) { return glm::length(Vec3(p.x - from.x, 0.0f, p.z - from.z)); };
    const float wanted = glm::length(Vec3(motion.x, 0.0f, motion.z));
    if (flatProgress(pos) < wanted * 0.99f) {
      auto flat = run(from, 0.0f);
      if (flatProgress(flat.first) > flatProgress(pos) + 1e-4f) {
        pos = flat.first;
        m = std::move(flat.second);
      }
    }
  }
  bool grounded = m.groundWalkable;
  if (!grounded && motion.y <= 0.0f) grounded = m.probe(pos);
  if (grounded) m.flags |= kCollidedBelow;

  flags_ = m.flags;
  grounded_ = grounded;
  velocity_ = dt > 0.0f ? (pos - start) / dt : Vec3(0.0f);
  o.setWorldPoseFromSubsystem(pos - offset, o.rotation(), proxy.seenPose);
  core.placeController(sim, pos);

  // Tell our own components about what we touched, now that the move is done.
  const Vec3 dir = normalizedOrZero(motion);
  const float length = glm::length(motion);
  Ref<CharacterController> self(this);
  for (const TouchedCollider& t : m.touched) {
    if (!self || !t.proxy->live || t.proxy->id != t.id) continue;
    ControllerHit hit;
    hit.controller = this;
    hit.collider = t.proxy->collider;
    hit.rigidbody = t.proxy->sim && t.proxy->sim->kind == SimKind::Body ? t.proxy->sim->body : nullptr;
    hit.point = t.point;
    hit.normal = t.normal;
    hit.moveDirection = dir;
    hit.moveLength = length;
    std::vector<ComponentHandle> comps;
    for (auto& c : o.components()) comps.push_back(ComponentHandle(c.get()));
    for (auto& h : comps) {
      if (!self || !t.proxy->live || t.proxy->id != t.id) break;
      if (Component* c = h.get(); c && startIfDue(*c, kNoticeControllerHit)) c->onControllerHit(hit);
    }
  }
  return flags_;
}

COGMARCH_REGISTER(CharacterController)

}  // namespace platform
