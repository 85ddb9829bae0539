/*
 * Runs a Bullet world beside the scene objects: colliders become proxies with their own shapes,
 * grouped into simulated objects that are bodies, statics, triggers or controllers. Scene changes
 * flow in through syncSim, which compares stored pose versions, scales and layers. Each step then
 * syncs, applies queued forces, lets Bullet simulate once, writes body poses back, and judges
 * triggers and contacts before notifications go out. Pair filtering goes through simPairAllowed,
 * and Bullet's callbacks lead back to the core. Shapes and collision objects are held by Bullet as
 * raw pointers, so a simulated object leaves the world before its shapes are replaced.
 */
#include "platform/physics/physics_core.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

namespace platform::detail {

namespace {

// Stored as the Bullet user index by makeSingle and buildBody. The dispatcher reads the trigger
// tag to keep volumes out of the narrowphase.
constexpr int kTagStatic = 1;
constexpr int kTagTrigger = 2;
constexpr int kTagBody = 3;
constexpr int kTagController = 4;

// Bodies fall asleep once slower than these for two seconds (Bullet's deactivation time).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

float maxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The position tolerance is squared, so 1e-12 means one micrometre. The outer abs on w accepts
// both q and -q, which stand for the same rotation.
bool nearlyIdentity(Vec3 p, Quat q) {
  return glm::length2(p) < 1e-12f && std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

btTransform makeTransform(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Bullet's broadphase tree is corrupted by infinite, NaN or astronomically large bounds (it
// later frees a node twice), so no such pose or shape reaches it, whoever set it: a value
// beyond these is clamped (NaN becomes 0) and reported.
constexpr float kMaxPhysicsCoordinate = 1e7f;  // metres from the origin, per axis
constexpr float kMaxPhysicsExtent = 1e6f;      // a half size or radius, metres

// Returns true when v was already within the bound, otherwise replaces it in place. With a bound
// of 1e7, minus infinity becomes -1e7 and NaN becomes 0.
bool clampFinite(float& v, float bound) {
  if (std::abs(v) <= bound) return true;  // false for NaN as well
  v = std::isnan(v) ? 0.0f : std::copysign(bound, v);
  return false;
}

// True when the pose was usable as it was.
bool sanitizePose(Vec3& p, Quat& q) {
  bool ok = true;
  // The clamp stands left of && so that it runs on each axis even after an earlier one failed; the
  // other order would skip the remaining axes.
  for (int i = 0; i < 3; ++i) ok = clampFinite(p[i], kMaxPhysicsCoordinate) && ok;
  // A quaternion of almost zero length holds no direction and cannot be normalised, so it is
  // replaced by identity just like a non-finite one.
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) || !(glm::length(q) > 1e-6f)) {
    q = identityQuat();
    ok = false;
  }
  return ok;
}

// Drag as a velocity factor per step of 1 / (1 + drag * dt), in Bullet's damping form
// v *= (1 - d)^dt.
float dampingFor(float drag, float dt) {
  // Example: drag 1 with dt 0.02 gives 1 - 1.02^-50, about 0.628. Bullet then multiplies velocity
  // by (1 - 0.628)^0.02, about 0.980, which is 1 / 1.02 as wanted. dt must be above zero, because
  // it is a divisor here.
  if (drag <= 0.0f) return 0.0f;
  return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

}  // namespace

// ---- Bullet hooks -------------------------------------------------------------------------

struct PhysicsCore::Filter : btOverlapFilterCallback {
  PhysicsCore* core = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    SimObject* a = simOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    SimObject* b = simOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) {
      // Objects without a simulated object behind them fall back to Bullet's usual rule: each
      // group must be accepted by the other's mask.
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }
    return core->simPairAllowed(*a, *b);
  }
};

// Keeps the candidate pairs involving trigger volumes as the broadphase finds and drops them.
struct PhysicsCore::GhostPairs : btOverlappingPairCallback {
  PhysicsCore* core = nullptr;
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
    core->pairAdded(p0, p1);
    // No pair is stored here, so there is none to return; the pair itself lives in Bullet's own
    // cache.
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
    core->pairRemoved(p0, p1);
    return nullptr;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) override {
    if (SimObject* s = simOf(static_cast<btCollisionObject*>(proxy->m_clientObject))) core->dropCandidatesOf(*s);
  }
};

// Trigger volumes only ever meet in our own exact tests, never in Bullet's narrowphase.
class PhysicsCore::Dispatcher : public btCollisionDispatcher {
public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a->getUserIndex() == kTagTrigger || b->getUserIndex() == kTagTrigger) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

namespace {
// Mean friction and the larger bounciness; the same rule for every pair of surfaces.
btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Frictions of 0.6 and 0.2 combine to 0.4, where Bullet's default would multiply them.
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  // A bouncy surface stays bouncy against a dull one: 0.5 against 0 gives 0.5, whereas a product
  // would give 0.
  return std::max(a->getRestitution(), b->getRestitution());
}
}  // namespace

// ---- ColliderProxy ------------------------------------------------------------------------

void ColliderProxy::place(Vec3 simPos, Quat simRot) {
  // relPos and relRot are in the frame of the simulated object, so the same code serves a collider
  // on a body and one that stands alone, whose relative pose is identity. Sizes must already have
  // been set by shapeDims.
  Vec3 c = simPos + simRot * relPos;
  Quat r = simRot * relRot;
  switch (kind) {
    case ShapeKind::Box: world = makeBox(c, r, halfExtents); break;
    case ShapeKind::Sphere: world = makeSphere(c, radius); break;
    case ShapeKind::Capsule: world = makeCapsule(c, r * localAxis, radius, halfLength); break;
  }
}

// ---- construction -------------------------------------------------------------------------

PhysicsCore::PhysicsCore(Engine& engine) : engine_(engine) {
  // These callbacks are Bullet globals, not members of a world, so they apply to each Bullet world
  // in the process.
  gCalculateCombinedFrictionCallback = &combinedFriction;
  gCalculateCombinedRestitutionCallback = &combinedRestitution;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to these four helpers, so they must outlive it. The destructor
  // therefore resets the world explicitly.
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Bullet now refreshes bounds per step for active objects only. Code that moves anything else
  // must update its bounds itself, as syncSim, updateBounds and placeController do.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<Filter>();
  filter_->core = this;
  ghost_ = std::make_unique<GhostPairs>();
  ghost_->core = this;
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghost_.get());
  // One word per layer with one bit per other layer; at the start all 32 layers collide with each
  // other.
  layerMask_.fill(0xffffffffu);
}

PhysicsCore::~PhysicsCore() {
  // Components that outlive the module (an engine torn down oddly) must not call back.
  for (auto& p : proxies_)
    if (p.live && p.collider) {
      p.collider->proxy_ = nullptr;
      p.collider->core_ = nullptr;
    }
  for (auto& s : sims_) {
    if (!s.live) continue;
    if (s.body) {
      s.body->sim_ = nullptr;
      s.body->core_ = nullptr;
    }
    // Volumes held in the tree apart were never given to the Bullet world, so there is nothing to
    // remove for them.
    if (s.inWorld && !s.apartLeaf) {
      if (s.kind == SimKind::Body) world_->removeRigidBody(s.rigid());
      else world_->removeCollisionObject(s.co.get());
    }
  }
  // Cuts Bullet's pair reports to this core before the simulated objects they refer to are
  // cleared.
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
  sims_.clear();
  proxies_.clear();
  world_.reset();
}

ColliderProxy* PhysicsCore::newProxy() {
  ColliderProxy* p;
  // Pointers to slots are kept by colliders and simulated objects, so a released slot is reset and
  // reused instead of being erased from the container.
  if (!freeProxies_.empty()) {
    p = freeProxies_.back();
    freeProxies_.pop_back();
    *p = ColliderProxy();
  } else {
    p = &proxies_.emplace_back();
  }
  // The id is fresh even when the slot is reused, which lets two successive users of one slot be
  // told apart.
  p->id = ++nextProxyId_;
  p->live = true;
  return p;
}

SimObject* PhysicsCore::newSim(SimKind kind) {
  SimObject* s;
  if (!freeSims_.empty()) {
    s = freeSims_.back();
    freeSims_.pop_back();
    *s = SimObject();
  } else {
    s = &sims_.emplace_back();
  }
  s->kind = kind;
  s->id = ++nextSimId_;
  s->live = true;
  // Listed as active from creation, before it enters the world; being in the world is tracked
  // separately by inWorld. Bodies are listed a second time so that the step can walk them alone.
  active_.push_back(s);
  if (kind == SimKind::Body) bodies_.push_back(s);
  return s;
}

void PhysicsCore::freeSim(SimObject* s) {
  // Must come first: the world holds a raw pointer to the collision object that is released below.
  if (s->inWorld) removeFromWorld(*s);
  dropCandidatesOf(*s);
  active_.erase(std::remove(active_.begin(), active_.end(), s), active_.end());
  if (s->kind == SimKind::Body) bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), s), bodies_.end());
  ridersDirty_ = true;
  s->live = false;
  // The collision object goes before the compound and empty shapes it may point to. Shapes of
  // single colliders belong to their proxies and are not touched here.
  s->co.reset();
  s->compound.reset();
  s->empty.reset();
  s->colliders.clear();
  freeSims_.push_back(s);
}

// ---- shapes -------------------------------------------------------------------------------

// The pose of a collider's own shape: its object's pose moved to the collider's centre.
bool colliderPose(const ColliderProxy& p, Vec3& pos, Quat& rot) {
  SceneObject& o = p.collider->object();
  Quat r = o.rotation();
  // offsetPos already includes the scale, so shapeDims has to run on the proxy before this.
  pos = o.position() + r * p.offsetPos;
  // An upright collider still has its centre carried around by the object's rotation, but its own
  // shape stays unrotated.
  rot = p.upright ? identityQuat() : r;
  return sanitizePose(pos, rot);
}

// Turns a collider's local shape and the object's scale into world sizes on the proxy. Returns
// false when a value had to be clamped, in which case the proxy holds the clamped one and is still
// usable.
bool shapeDims(ColliderProxy& p, const LocalShape& ls, Vec3 scale) {
  Vec3 s = glm::abs(scale);
  // The signed scale is stored as given, since syncSim compares it exactly to decide whether the
  // shape must be made again.
  p.scale = scale;
  p.kind = ls.kind;
  // Uses the signed scale, so a mirrored object also mirrors the collider's centre, while the
  // sizes below use absolute values.
  p.offsetPos = ls.center * scale;
  p.upright = ls.upright;
  switch (ls.kind) {
    case ShapeKind::Box: p.halfExtents = glm::abs(ls.size * s) * 0.5f; break;
    case ShapeKind::Sphere: p.radius = std::abs(ls.radius) * maxAbs(s); break;
    case ShapeKind::Capsule: {
      // i and j are the two axes across the capsule. Example: radius 0.5, height 2, direction 1
      // and scale (1, 2, 3) give a radius of 0.5 * 3 = 1.5, a scaled height of 4 and a half length
      // of 2 - 1.5 = 0.5.
      int d = std::clamp(ls.direction, 0, 2);
      int i = (d + 1) % 3, j = (d + 2) % 3;
      p.radius = std::abs(ls.radius) * std::max(s[i], s[j]);
      float h = std::abs(ls.height) * s[d];
      // halfLength runs from the centre to a cap's centre, without the cap. A height of no more
      // than twice the radius gives 0, and the capsule becomes a sphere.
      p.halfLength = std::max(0.0f, h * 0.5f - p.radius);
      p.localAxis = Vec3(0.0f);
      p.localAxis[d] = 1.0f;
      p.direction = d;
      break;
    }
  }
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    ok = clampFinite(p.halfExtents[i], kMaxPhysicsExtent) && ok;
    ok = clampFinite(p.offsetPos[i], kMaxPhysicsExtent) && ok;
  }
  ok = clampFinite(p.radius, kMaxPhysicsExtent) && ok;
  ok = clampFinite(p.halfLength, kMaxPhysicsExtent) && ok;
  return ok;
}

// Computes the exact shape from the object's current transform with a throwaway proxy, so it works
// for a collider that is not registered and leaves the simulation's state alone. Out-of-range
// values are clamped without a report.
WorldShape shapeNow(const Collider& c) {
  ColliderProxy p;
  p.collider = const_cast<Collider*>(&c);
  shapeDims(p, c.localShape(), c.object().lossyScale());
  Vec3 pos;
  Quat rot;
  colliderPose(p, pos, rot);
  p.place(pos, rot);
  return p.world;
}

// The single report covers all kinds of trouble on an object: after a bad scale has been logged, a
// later bad position on the same object is clamped silently.
void PhysicsCore::reportUnfit(SceneObject& o, const char* what) {
  // Once per object: code that keeps setting the value would otherwise fill the log.
  std::erase_if(reportedUnfit_, [](const ObjectRef& r) { return !r; });
  for (const ObjectRef& r : reportedUnfit_)
    if (r.get() == &o) return;
  reportedUnfit_.push_back(ObjectRef(&o));
  engine_.log().error("Physics: '" + o.path() + "' has a " + what +
                          " that is not finite or is out of range; the physics uses a clamped value",
                      ObjectRef(&o));
}

// Hands the previous shape back instead of destroying it, because a collision object or compound
// may still point to it. The caller keeps the result alive until the new shape is in place.
std::unique_ptr<btCollisionShape> PhysicsCore::fillProxyShape(ColliderProxy& p, Collider& c) {
  if (!shapeDims(p, c.localShape(), c.object().lossyScale())) reportUnfit(c.object(), "collider size or scale");
  std::unique_ptr<btCollisionShape> old = std::move(p.shape);
  p.shape = makeBulletShape(p);
  return old;
}

std::unique_ptr<btCollisionShape> PhysicsCore::makeBulletShape(const ColliderProxy& p) const {
  switch (p.kind) {
    case ShapeKind::Box: {
      // A flat or empty box still gets a tenth of a millimetre per half side, so Bullet never sees
      // a zero extent.
      Vec3 h = glm::max(p.halfExtents, Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(toBt(h));
      // Bullet keeps its margin inside the box; thin boxes need a thinner one.
      float minHalf = std::min({h.x, h.y, h.z});
      // A half side of 0.05 gives a margin of 0.025. From 0.08 upwards Bullet's default margin
      // takes at most half of the thinnest side and is left alone.
      if (minHalf < 0.08f) box->setMargin(std::max(1e-4f, minHalf * 0.5f));
      return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(1e-4f, p.radius));
    case ShapeKind::Capsule: {
      // Bullet expects the full distance between the two cap centres, not the total height, hence
      // twice halfLength.
      float r = std::max(1e-4f, p.radius), h = p.halfLength * 2.0f;
      if (p.direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (p.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}


void PhysicsCore::makeSingle(SimObject& s, ColliderProxy& p) {
  // A single's simulated pose is the collider's own centre and rotation, not the object's, which
  // is why the relative pose below is identity. The proxy's shape must already exist, as the
  // collision object takes its raw pointer.
  s.object = &p.collider->object();
  s.colliders.assign(1, &p);
  s.layer = p.layer;
  p.sim = &s;
  p.relPos = Vec3(0.0f);
  p.relRot = identityQuat();
  if (!colliderPose(p, s.pos, s.rot)) reportUnfit(p.collider->object(), "position or rotation");
  p.place(s.pos, s.rot);
  auto co = std::make_unique<btCollisionObject>();
  co->setCollisionShape(p.shape.get());
  co->setWorldTransform(makeTransform(s.pos, s.rot));
  co->setUserPointer(&s);
  const PhysicMaterial* m = p.collider->sharedMaterial().get();
  co->setFriction(m ? m->friction : 0.6f);
  co->setRestitution(m ? m->bounciness : 0.0f);
  switch (s.kind) {
    case SimKind::Trigger:
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      co->setUserIndex(kTagTrigger);
      // Like Bullet's own static bodies: no per-step bounds update, no work against sleepers.
      co->setActivationState(ISLAND_SLEEPING);
      break;
    case SimKind::Controller:
      // Kinematic, because code moves it through placeController. Deactivation is turned off so
      // that Bullet goes on treating it as active while it stands still.
      co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      co->setActivationState(DISABLE_DEACTIVATION);
      co->setUserIndex(kTagController);
      break;
    default:
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      co->setUserIndex(kTagStatic);
      co->setActivationState(ISLAND_SLEEPING);
      break;
  }
  s.co = std::move(co);
}

// Gives the body its shape, mass and settings from its current colliders. It frees the old
// compound right away, so callers take the body out of the world first; the colliders' relative
// poses must be up to date.
void PhysicsCore::buildBody(SimObject& s) {
  RigidBody& b = *s.body;
  s.compound.reset();
  btCollisionShape* shape = nullptr;
  // A fixed order makes the result independent of registration order, above all which collider
  // comes first and so supplies the body's material.
  std::sort(s.colliders.begin(), s.colliders.end(), [](auto* x, auto* y) { return x->order < y->order; });
  // One collider centred on the body can lend its shape directly. A collider with an offset needs
  // the compound even when it is alone, since the Bullet shape itself carries no offset.
  if (s.colliders.size() == 1 && nearlyIdentity(s.colliders[0]->relPos, s.colliders[0]->relRot)) {
    shape = s.colliders[0]->shape.get();
  } else if (!s.colliders.empty()) {
    s.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.colliders.size()));
    for (ColliderProxy* p : s.colliders) s.compound->addChildShape(makeTransform(p->relPos, p->relRot), p->shape.get());
    shape = s.compound.get();
  } else {
    // Bullet needs some shape even for a body without colliders.
    if (!s.empty) s.empty = std::make_unique<btEmptyShape>();
    shape = s.empty.get();
  }
  for (ColliderProxy* p : s.colliders) p->place(s.pos, s.rot);

  // Mass 0 is how Bullet marks an object that forces do not move. A dynamic body gets at least
  // 1e-6, so that it is not mistaken for one.
  float mass = b.isKinematic() ? 0.0f : std::max(1e-6f, b.mass());
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    // A solid ball has an inertia of 2/5 * m * r^2, which for a radius of 0.5 is 0.1 * m, so a 10
    // kg body gets 1 on each axis. Without this, torques would not turn a body that has no shape.
    if (s.colliders.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m ball
    else shape->calculateLocalInertia(mass, inertia);
  }
  // The Bullet body is created once, starting from the velocities kept on the component. Later
  // builds only swap shape and mass, so motion carries on through a rebuild.
  if (!s.co) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(makeTransform(s.pos, s.rot));
    // Keeping both transforms equal stops Bullet from reading a jump from the origin as motion.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(toBt(b.velocity_));
    body->setAngularVelocity(toBt(b.angularVelocity_));
    body->setUserPointer(&s);
    body->setUserIndex(kTagBody);
    s.co = std::move(body);
  } else {
    s.rigid()->setCollisionShape(shape);
    // Comes before applyBodySettings, because Bullet turns the gravity acceleration into a force
    // with the mass it holds at that moment.
    s.rigid()->setMassProps(mass, inertia);
  }
  applyBodySettings(s);
}

void PhysicsCore::applyBodySettings(SimObject& s) {
  RigidBody& b = *s.body;
  btRigidBody* r = s.rigid();
  const float dt = engine_.time().fixedDeltaTime;
  // Bullet flags a body of mass 0 as static by itself. Both flags are cleared first, so that a
  // kinematic body ends up kinematic only.
  int flags = r->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.isKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r->setActivationState(DISABLE_DEACTIVATION);
  } else if (r->getActivationState() == DISABLE_DEACTIVATION) {
    // A body that was kinematic until now still has deactivation disabled. Bullet's plain setter
    // refuses to leave that state, so it must be forced, or the body could never fall asleep.
    r->forceActivationState(ACTIVE_TAG);
  }
  r->setCollisionFlags(flags);
  r->setDamping(dampingFor(b.drag(), dt), dampingFor(b.angularDrag(), dt));
  r->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // Keeps the Bullet world from overwriting this body's gravity when the world's changes;
  // PhysicsCore::setGravity passes the change on instead.
  r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  r->setGravity(b.useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
  // A zero factor stops the solver and applyPendingForces from adding spin. Spin the body already
  // has is cleared separately on the next line.
  r->setAngularFactor(b.freezeRotation() ? 0.0f : 1.0f);
  if (b.freezeRotation()) r->setAngularVelocity(btVector3(0, 0, 0));
  // A Bullet body has one friction and one bounciness, so the first collider in order decides for
  // all of them. Without a material the values are 0.6 and 0.
  const PhysicMaterial* m = s.colliders.empty() ? nullptr : s.colliders[0]->collider->sharedMaterial().get();
  r->setFriction(m ? m->friction : 0.6f);
  r->setRestitution(m ? m->bounciness : 0.0f);
  // Small fast bodies (projectiles) sweep their motion instead of tunnelling through walls.
  float size = kInfiniteDistance;
  for (ColliderProxy* p : s.colliders) {
    // The smallest dimension over all colliders counts, as it decides how short a move can already
    // pass through a thin wall.
    float d = p->kind == ShapeKind::Box ? std::min({p->halfExtents.x, p->halfExtents.y, p->halfExtents.z}) : p->radius;
    size = std::min(size, d);
  }
  // Bullet sweeps when the motion within one step exceeds the threshold. A ball of radius 0.1 is
  // swept once it moves more than 0.1 m per step, using a sphere of radius 0.08. With no collider
  // the size stays infinite, and a threshold of 0 turns sweeping off.
  if (size < kInfiniteDistance && size > 0) {
    r->setCcdMotionThreshold(size);
    r->setCcdSweptSphereRadius(size * 0.8f);
  } else {
    r->setCcdMotionThreshold(0);
  }
}

// Leaving the world first discards the pairs and cached contact data that Bullet built for the old
// shape. A body outside the world is rebuilt and stays outside.
void PhysicsCore::rebuildBody(SimObject& s) {
  bool was = s.inWorld;
  if (was) removeFromWorld(s);
  buildBody(s);
  if (was) addToWorld(s);
  bumpVersion(s);
}

// Does nothing if already added. A simulated object goes one of two ways, into the separate tree
// or into the Bullet world, and apartLeaf later tells removeFromWorld which one it was.
void PhysicsCore::addToWorld(SimObject& s) {
  if (s.inWorld) return;
  if (sensesOne(s)) {
    btVector3 mn, mx;
    // With neither a leaf nor a broadphase handle yet, boundsOf works the box out from the shape.
    boundsOf(s, mn, mx);
    s.apartLeaf = apart_.insert(btDbvtVolume::FromMM(mn, mx), &s);
    apartSims_.push_back(&s);
    apartLayersDirty_ = true;
    candidatesChanged_ = true;
  } else if (s.kind == SimKind::Body) {
    world_->addRigidBody(s.rigid(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Adding a body resets its gravity to the world's; ours is per body.
    s.rigid()->setGravity(s.body->useGravity() ? world_->getGravity() : btVector3(0, 0, 0));
  } else {
    // The groups decide little here: when both objects have a simulated object, Filter ignores
    // them and asks simPairAllowed.
    int group = s.kind == SimKind::Static ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    world_->addCollisionObject(s.co.get(), group, btBroadphaseProxy::AllFilter);
  }
  s.inWorld = true;
  structureChanged_ = true;
}

// Does nothing when the object is not in the world, so callers may call it without checking, and
// twice in a row.
void PhysicsCore::removeFromWorld(SimObject& s) {
  if (!s.inWorld) return;
  if (s.apartLeaf) {
    apart_.remove(s.apartLeaf);
    s.apartLeaf = nullptr;
    apartSims_.erase(std::remove(apartSims_.begin(), apartSims_.end(), &s), apartSims_.end());
    apartLayersDirty_ = true;
  } else if (s.kind == SimKind::Body) {
    world_->removeRigidBody(s.rigid());
  } else {
    world_->removeCollisionObject(s.co.get());
  }
  // The broadphase ended this sim's pairs; those with volumes kept apart end here.
  dropCandidatesOf(s);
  s.inWorld = false;
  structureChanged_ = true;
}

void PhysicsCore::refreshPairs(SimObject& s) {
  if (!s.inWorld) return;
  if (s.apartLeaf || sensesOne(s)) {
    // Moves the volume between the broadphase and the tree apart when its sensing changed.
    if (!s.apartLeaf != !sensesOne(s)) {
      removeFromWorld(s);
      addToWorld(s);
    }
    candidatesChanged_ = true;
    apartLayersDirty_ = true;
    return;
  }
  // Bullet drops the object's proxy and creates a new one, so its pairs are found again and pass
  // through the filter with the current rules.
  world_->refreshBroadphaseProxy(s.co.get());
}

// Prefers the bounds stored in a tree over fresh ones. For a trigger volume these may be roomier
// than the shape, because updateBounds adds slack, so treat the result as a box that contains the
// object.
void PhysicsCore::boundsOf(const SimObject& s, btVector3& mn, btVector3& mx) const {
  if (s.apartLeaf) {
    mn = s.apartLeaf->volume.Mins();
    mx = s.apartLeaf->volume.Maxs();
    return;
  }
  if (const btBroadphaseProxy* bp = s.co->getBroadphaseHandle()) {
    mn = bp->m_aabbMin;
    mx = bp->m_aabbMax;
    return;
  }
  s.co->getCollisionShape()->getAabb(s.co->getWorldTransform(), mn, mx);
  // The same widening that Bullet applies to its own bounds, so that contacts about to form are
  // found in time.
  const btVector3 breaking(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  mn -= breaking;
  mx += breaking;
}

// Gives a query the root of the separate tree, or null when the walk can be skipped: triggers are
// not wanted, the tree is empty, or no volume in it is on a layer of the mask.
const btDbvtNode* PhysicsCore::apartRoot(uint32_t mask, QueryTriggers triggers) {
  if (triggers != QueryTriggers::Collide || !apart_.m_root) return nullptr;
  if (apartLayersDirty_) {
    apartLayers_ = 0;
    // Volumes on layers 3 and 5 give 0x28, so a mask of 0x20 walks the tree and a mask of 0x07
    // skips it. Masking with 31 keeps the shift in range.
    for (SimObject* s : apartSims_) apartLayers_ |= 1u << (s->colliders[0]->layer & 31);
    apartLayersDirty_ = false;
  }
  return (apartLayers_ & mask) ? apart_.m_root : nullptr;
}

// The version goes up with each change, while the dirty flag puts the object into dirtySims_ once,
// however often it changes before the flag is cleared.
void PhysicsCore::bumpVersion(SimObject& s) {
  ++s.version;
  anyChange_ = true;
  if (!s.dirty) {
    s.dirty = true;
    dirtySims_.push_back(&s);
  }
}

// ---- registration -------------------------------------------------------------------------

ColliderProxy* PhysicsCore::proxyOf(const Collider& c) const { return c.proxy_; }
SimObject* PhysicsCore::simOf(const Collider& c) const { return c.proxy_ ? c.proxy_->sim : nullptr; }

// Finds the nearest registered body, starting at the collider's own object and going up. Bodies
// without a simulated object are passed over, so the search goes on to the next one above. Null
// means the collider stands alone.
RigidBody* PhysicsCore::homeBody(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (!comp->isDestroyed())
        if (auto* b = as<RigidBody>(comp.get()); b && b->sim_) return b;
  return nullptr;
}

// Tells whether something at or above the object is able to move it: a registered body, a
// registered character controller or a navigation agent. The answer is cached in the proxy, so
// refreshMovers must run when one of these comes or goes.
bool PhysicsCore::computeMover(const SceneObject& obj) const {
  // The navigation module may register its agent type after us; look until it is there.
  if (!agentLookupDone_) {
    agentType_ = TypeRegistry::instance().find("NavAgent");
    agentLookupDone_ = agentType_ != nullptr;
  }
  for (const SceneObject* o = &obj; o; o = o->parent())
    for (auto& comp : o->components()) {
      if (comp->isDestroyed()) continue;
      if (auto* b = as<RigidBody>(comp.get()); b && b->sim_) return true;
      if (auto* cc = as<CharacterController>(comp.get()); cc && cc->proxy_) return true;
      if (agentType_ && comp->type().isA(agentType_)) return true;
    }
  return false;
}

void PhysicsCore::addCollider(Collider& c) {
  // A collider that is already registered, or belongs to a template, is left alone.
  if (c.proxy_ || c.object().isTemplate()) return;
  ColliderProxy* p = newProxy();
  p->collider = &c;
  p->trigger = c.isTrigger() && !as<CharacterController>(&c);
  SceneObject& o = c.object();
  size_t index = 0;
  for (size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i].get() == &c) index = i;
  // Sorts by scene order first and then by position among the object's components: scene order 3
  // and component 2 give 3 * 256 + 2 = 770. Components past 255 share the last value, so they
  // cannot spill into the scene order.
  p->order = (o.sceneOrder() << 8) | std::min<size_t>(index, 255);
  p->layer = o.layer();
  p->seenPose = o.poseVersion();
  p->sensing = c.sensing_;
  p->sensingObject = c.sensing_.get();
  // The shape must exist before homeCollider, since both ways of placing a collider hand its
  // pointer to Bullet.
  fillProxyShape(*p, c);
  // Set before computeMover, which recognises a character controller by its proxy.
  c.proxy_ = p;
  c.core_ = this;
  homeCollider(*p);
  p->mover = computeMover(o);
  p->bodySim = nullptr;
  // Also set for a trigger, which keeps its own simulated object but rides on this body; writeBack
  // finds its riders through it.
  if (RigidBody* b = homeBody(c)) p->bodySim = b->sim_;
  if (as<CharacterController>(&c)) refreshMovers(o);
  ridersDirty_ = true;
}

void PhysicsCore::homeCollider(ColliderProxy& p) {
  Collider& c = *p.collider;
  if (as<CharacterController>(&c)) {
    SimObject* s = newSim(SimKind::Controller);
    makeSingle(*s, p);
    addToWorld(*s);
    return;
  }
  // Only solid colliders join a body. A trigger below a body, or a solid collider with no body
  // above it, falls through and gets an object of its own.
  if (!p.trigger)
    if (RigidBody* b = homeBody(c)) {
      attachToBody(p, *b->sim_);
      return;
    }
  SimObject* s = newSim(p.trigger ? SimKind::Trigger : SimKind::Static);
  makeSingle(*s, p);
  addToWorld(*s);
}

void PhysicsCore::relativePose(ColliderProxy& p, const SimObject& body) {
  Vec3 cp;
  Quat cr;
  colliderPose(p, cp, cr);
  Quat inv = glm::inverse(body.rot);
  // Undoes the body's pose. With the body at (10, 0, 0) turned 90 degrees about y, a collider
  // centre at (10, 0, -2) gives relPos (2, 0, 0). Scale plays no part, as it is already in the
  // proxy's sizes.
  p.relPos = inv * (cp - body.pos);
  p.relRot = normalizedOrIdentity(inv * cr);
  p.seenPose = p.collider->object().poseVersion();
}

void PhysicsCore::attachToBody(ColliderProxy& p, SimObject& body) {
  p.sim = &body;
  p.bodySim = &body;
  relativePose(p, body);
  body.colliders.push_back(&p);
  rebuildBody(body);
}

void PhysicsCore::detachFromSim(ColliderProxy& p) {
  SimObject* s = p.sim;
  p.sim = nullptr;
  if (!s) return;
  // A body lives on without the collider and is rebuilt, whereas a trigger, static or controller
  // exists for its one collider and is freed with it.
  if (s->kind == SimKind::Body) {
    s->colliders.erase(std::remove(s->colliders.begin(), s->colliders.end(), &p), s->colliders.end());
    rebuildBody(*s);
  } else {
    freeSim(s);
  }
}

void PhysicsCore::removeCollider(Collider& c, bool notify) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  const bool wasController = as<CharacterController>(&c) != nullptr;
  // Take the pair out of the bookkeeping first, so that handlers run on a settled state.
  std::vector<Partner> trig, touch;
  if (p->overlapCount > 0) takePairsOf(*p, trig, touch);
  SceneObject* obj = &c.object();
  detachFromSim(*p);
  // The slot is released only after detachFromSim, when no simulated object refers to the proxy
  // any more.
  p->live = false;
  p->collider = nullptr;
  c.proxy_ = nullptr;
  c.core_ = nullptr;
  freeProxies_.push_back(p);
  ridersDirty_ = true;
  if (wasController) refreshMovers(*obj);
  // Exit handlers run last, from the local lists, so whatever they add or remove meets a collider
  // that is fully unregistered.
  if (!notify || quiet_) return;
  for (auto& pr : trig) exitTrigger(c, pr);
  for (auto& ct : touch) exitCollision(c, ct);
}

// Applies a changed shape, scale or material in place, so the simulated object keeps its identity.
// It leaves the world while the shape is swapped and returns only if it was there before.
void PhysicsCore::colliderChanged(Collider& c) {
  ColliderProxy* p = c.proxy_;
  if (!p || !p->sim) return;
  SimObject& s = *p->sim;
  if (s.kind == SimKind::Body) {
    bool was = s.inWorld;
    removeFromWorld(s);
    // Holds the replaced shape until the end of the block, past the point where the body stops
    // using it.
    auto old = fillProxyShape(*p, c);
    relativePose(*p, s);
    buildBody(s);
    if (was) addToWorld(s);
    bumpVersion(s);
    return;
  }
  bool was = s.inWorld;
  removeFromWorld(s);
  auto old = fillProxyShape(*p, c);
  if (!colliderPose(*p, s.pos, s.rot)) reportUnfit(c.object(), "position or rotation");
  p->place(s.pos, s.rot);
  s.co->setCollisionShape(p->shape.get());
  s.co->setWorldTransform(makeTransform(s.pos, s.rot));
  const PhysicMaterial* m = c.sharedMaterial().get();
  s.co->setFriction(m ? m->friction : 0.6f);
  s.co->setRestitution(m ? m->bounciness : 0.0f);
  if (was) addToWorld(s);
  bumpVersion(s);
}

void PhysicsCore::sensingChanged(Collider& c) {
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  p->sensing = c.sensing_;
  p->sensingObject = c.sensing_.get();
  if (!p->sim) return;
  // The broadphase admitted or turned away this volume's pairs by the old target.
  refreshPairs(*p->sim);
  bumpVersion(*p->sim);
}

void PhysicsCore::addBody(RigidBody& b) {
  if (b.sim_ || b.object().isTemplate()) return;
  SimObject* s = newSim(SimKind::Body);
  s->object = &b.object();
  s->body = &b;
  s->layer = b.object().layer();
  s->pos = b.object().position();
  s->rot = b.object().rotation();
  if (!sanitizePose(s->pos, s->rot)) reportUnfit(b.object(), "position or rotation");
  s->seenPose = b.object().poseVersion();
  // Must be set before the search below, because homeBody recognises a body by its simulated
  // object.
  b.sim_ = s;
  b.core_ = this;
  // Gather the solid colliders that now belong to this body.
  std::vector<ColliderProxy*> mine;
  std::vector<SceneObject*> stack{&b.object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // The walk covers the whole subtree, including parts under a nested body. The homeBody test
    // leaves those colliders with the nearer body.
    for (auto& comp : o->components())
      if (auto* c = as<Collider>(comp.get()); c && c->proxy_ && !c->proxy_->trigger && !as<CharacterController>(c) &&
                                              homeBody(*c) == &b)
        mine.push_back(c->proxy_);
    for (SceneObject* ch : o->children()) stack.push_back(ch);
  }
  for (ColliderProxy* p : mine) {
    // Each collider leaves its own static object or the body further up. They are collected first
    // and built once below, where attachToBody would rebuild after every one.
    detachFromSim(*p);
    p->sim = s;
    relativePose(*p, *s);
    s->colliders.push_back(p);
  }
  buildBody(*s);
  addToWorld(*s);
  bumpVersion(*s);
  refreshMovers(b.object());
}

void PhysicsCore::removeBody(RigidBody& b) {
  SimObject* s = b.sim_;
  if (!s) return;
  // Keep the state a re-enabled body starts from.
  b.velocity_ = fromBt(s->rigid()->getLinearVelocity());
  b.angularVelocity_ = fromBt(s->rigid()->getAngularVelocity());
  // A copy, since the body's own list is emptied before its colliders find new homes.
  std::vector<ColliderProxy*> orphans = s->colliders;
  for (ColliderProxy* p : orphans) p->sim = nullptr;
  s->colliders.clear();
  // Cleared before the colliders are homed again, otherwise homeBody would find this same body.
  // Each then joins the next body above, or becomes static if there is none.
  b.sim_ = nullptr;
  b.core_ = nullptr;
  freeSim(s);
  for (ColliderProxy* p : orphans) homeCollider(*p);
  refreshMovers(b.object());
}

void PhysicsCore::bodyChanged(RigidBody& b) {
  if (b.sim_) rebuildBody(*b.sim_);
}

// Recomputes the cached mover flag and body link for the colliders on this object and everything
// below it. Call it after a body or controller was added or removed, once its registration
// reflects the new state.
void PhysicsCore::refreshMovers(SceneObject& root) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& comp : o->components())
      if (auto* c = as<Collider>(comp.get()); c && c->proxy_) {
        ColliderProxy& p = *c->proxy_;
        p.mover = computeMover(*o);
        RigidBody* hb = homeBody(*c);
        p.bodySim = hb ? hb->sim_ : nullptr;
        if (p.sim) bumpVersion(*p.sim);
      }
    for (SceneObject* ch : o->children()) stack.push_back(ch);
  }
  ridersDirty_ = true;
}

void PhysicsCore::refreshAllMovers() {
  for (ColliderProxy& p : proxies_) {
    if (!p.live) continue;
    bool m = computeMover(p.collider->object());
    // The version goes up only where the answer changed, so unaffected objects cause no further
    // work.
    if (m != p.mover && p.sim) bumpVersion(*p.sim);
    p.mover = m;
  }
}

// ---- layers and exclusions ----------------------------------------------------------------

void PhysicsCore::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    engine_.log().error("Layer numbers must be between 0 and 31");
    return;
  }
  auto set = [&](int x, int y) {
    // The matrix is kept symmetric by setting it both ways: ignoring layers 3 and 5 clears bit 5
    // in word 3 and bit 3 in word 5.
    if (ignore) layerMask_[x] &= ~(1u << y);
    else layerMask_[x] |= 1u << y;
  };
  set(a, b);
  set(b, a);
  // Pairs already found were admitted under the old matrix.
  for (SimObject* s : active_) refreshPairs(*s);
  for (SimObject* s : active_) bumpVersion(*s);
}

bool PhysicsCore::ignored(const Collider& a, const Collider& b) const {
  // ignoreCollision writes both lists, so an empty one on either side already rules the pair out,
  // and searching one list is enough.
  if (a.ignored_.empty() || b.ignored_.empty()) return false;
  for (const ComponentHandle& h : a.ignored_)
    if (h.get() == &b) return true;
  return false;
}

void PhysicsCore::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  auto drop = [](Collider& x, const Collider& y) {
    x.ignored_.erase(std::remove_if(x.ignored_.begin(), x.ignored_.end(),
                                    [&](const ComponentHandle& h) { return !h || h.get() == &y; }),
                     x.ignored_.end());
  };
  // Any earlier entry goes first, along with handles whose collider is gone. Ignoring the same
  // pair twice therefore leaves a single entry on each side.
  drop(a, b);
  drop(b, a);
  if (&a == &b) return;
  if (ignore) {
    a.ignored_.push_back(ComponentHandle(&b));
    b.ignored_.push_back(ComponentHandle(&a));
  }
  SimObject* sa = simOf(a);
  SimObject* sb = simOf(b);
  // The lists are already updated, and simPairAllowed will read them later. Only two different
  // objects that are both in the world can have a pair to correct now.
  if (!sa || !sb || sa == sb || !sa->inWorld || !sb->inWorld) return;
  if (sa->apartLeaf || sb->apartLeaf) {
    candidatesChanged_ = true;  // the next evaluation asks the filter again
    bumpVersion(*sa);
    bumpVersion(*sb);
    return;
  }
  btBroadphaseProxy* pa = sa->co->getBroadphaseHandle();
  btBroadphaseProxy* pb = sb->co->getBroadphaseHandle();
  if (ignore) {
    // Ends an existing pair at once, since Bullet consults the filter when a pair is made and not
    // again while it lasts.
    broadphase_->getOverlappingPairCache()->removeOverlappingPair(pa, pb, dispatcher_.get());
    structureChanged_ = true;
  } else {
    // Let the broadphase find the pair again.
    world_->refreshBroadphaseProxy(sa->co.get());
  }
  bumpVersion(*sa);
  bumpVersion(*sb);
}

// The broadphase filter's decision for two simulated objects. Trigger pairs are judged collider by
// collider, solid pairs by motion, layer and ignore lists. It depends on state that can change, so
// whoever changes that state must have the pairs looked at again, as refreshPairs does.
bool PhysicsCore::simPairAllowed(const SimObject& a, const SimObject& b) const {
  if (&a == &b || a.colliders.empty() || b.colliders.empty()) return false;
  const bool trigger = a.kind == SimKind::Trigger || b.kind == SimKind::Trigger;
  if (trigger) {
    // A volume does not sense other colliders on its own object.
    if (a.object == b.object) return false;
    // Most of what a large volume's bounds sweep over is not what it senses: say no first.
    auto missed = [](const SimObject& volume, const SimObject& other) {
      if (volume.kind != SimKind::Trigger) return false;
      const SceneObject* sensed = volume.colliders[0]->sensingObject;
      // A body passes this early test even if its object is not the sensed one, because a collider
      // on one of its children may be. The loop below settles that.
      return sensed && other.kind != SimKind::Body && other.object != sensed;
    };
    if (missed(a, b) || missed(b, a)) return false;
    // Only colliders that could ever raise a notification together are worth a pair: the
    // broadphase then never hands us the crowd a volume ignores.
    for (ColliderProxy* pa : a.colliders)
      for (ColliderProxy* pb : b.colliders)
        if (layersCollide(pa->layer, pb->layer) && senses(*pa, *pb) && senses(*pb, *pa)) return true;
    return false;
  }
  // Two objects that forces do not move need no contact between them.
  if (!a.dynamic() && !b.dynamic()) return false;
  if (!layersCollide(a.layer, b.layer)) return false;
  // One ignored pair of colliders rules out the whole pair of simulated objects.
  for (ColliderProxy* pa : a.colliders)
    if (!pa->collider->ignored_.empty())
      for (ColliderProxy* pb : b.colliders)
        if (ignored(*pa->collider, *pb->collider)) return false;
  return true;
}

// ---- poses --------------------------------------------------------------------------------

void PhysicsCore::syncSim(SimObject& s) {
  if (s.kind == SimKind::Body) {
    SceneObject& o = *s.object;
    bool moved = o.poseVersion() != s.seenPose;
    if (moved) {
      s.seenPose = o.poseVersion();
      Vec3 p = o.position();
      Quat q = o.rotation();
      if (!sanitizePose(p, q)) reportUnfit(o, "position or rotation");
      // The version can change without the pose, for example when a value is set again. Comparing
      // the pose avoids waking the body for nothing.
      if (p != s.pos || q != s.rot) {
        s.pos = p;
        s.rot = q;
        btRigidBody* r = s.rigid();
        r->setWorldTransform(makeTransform(p, q));
        // A kinematic body keeps its previous pose for one step so that Bullet derives its
        // velocity from the move; a dynamic one teleports.
        if (!s.body->isKinematic()) r->setInterpolationWorldTransform(r->getWorldTransform());
        r->activate(true);
        for (ColliderProxy* cp : s.colliders) cp->place(p, q);
        if (s.inWorld) world_->updateSingleAabb(r);
        bumpVersion(s);
      }
      // Colliders on child objects may have moved against the body, or scale may have changed.
      bool rebuild = false;
      const bool wasInWorld = s.inWorld;
      // Keeps replaced shapes alive until buildBody has given the body its new ones; they are
      // freed when this block ends.
      std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
      for (ColliderProxy* cp : s.colliders) {
        SceneObject& co = cp->collider->object();
        if (co.poseVersion() == cp->seenPose) continue;
        if (co.lossyScale() != cp->scale) {
          // The body leaves the world before its first shape is replaced. Later removals in this
          // pass do nothing, and wasInWorld remembers whether to put it back.
          if (!rebuild) removeFromWorld(s);
          oldShapes.push_back(fillProxyShape(*cp, *cp->collider));
          rebuild = true;
        }
        Vec3 oldPos = cp->relPos;
        Quat oldRot = cp->relRot;
        relativePose(*cp, s);
        // The distance is squared, so shifts up to a hundredth of a millimetre do not rebuild the
        // body. The dot product's absolute value treats q and -q as the same rotation.
        if (glm::length2(oldPos - cp->relPos) > 1e-10f || std::abs(glm::dot(oldRot, cp->relRot)) < 1.0f - 1e-7f)
          rebuild = true;
      }
      if (rebuild) {
        removeFromWorld(s);
        buildBody(s);
        if (wasInWorld) addToWorld(s);
        bumpVersion(s);
      }
    }
    bool relayer = o.layer() != s.layer;
    for (ColliderProxy* cp : s.colliders)
      if (cp->collider->object().layer() != cp->layer) relayer = true;
    if (relayer) {
      s.layer = o.layer();
      for (ColliderProxy* cp : s.colliders) cp->layer = cp->collider->object().layer();
      refreshPairs(s);
      bumpVersion(s);
    }
    return;
  }
  // Singles: the simulated object's object is the collider's own.
  SceneObject& o = *s.object;
  // The usual case for objects at rest: same pose version and same layer, so nothing else is read.
  if (o.poseVersion() == s.colliders[0]->seenPose && o.layer() == s.layer) return;
  ColliderProxy& p = *s.colliders[0];
  if (o.poseVersion() != p.seenPose) {
    p.seenPose = o.poseVersion();
    if (o.lossyScale() != p.scale) {
      // Rebuilds the shape and also takes over the new pose, so the pose branch below is not
      // needed.
      colliderChanged(*p.collider);
    } else {
      Vec3 pos;
      Quat rot;
      if (!colliderPose(p, pos, rot)) reportUnfit(o, "position or rotation");
      if (pos != s.pos || rot != s.rot) {
        // Saved before place overwrites them, because wakeBodiesIn needs the old bounds as well as
        // the new.
        const Vec3 wasMin = p.world.aabbMin, wasMax = p.world.aabbMax;
        s.pos = pos;
        s.rot = rot;
        s.co->setWorldTransform(makeTransform(pos, rot));
        p.place(pos, rot);
        if (s.inWorld) updateBounds(s);
        if (s.kind == SimKind::Static) wakeBodiesIn(wasMin, wasMax, p.world.aabbMin, p.world.aabbMax);
        p.mover = computeMover(o);
        bumpVersion(s);
      }
    }
  }
  if (o.layer() != s.layer) {
    s.layer = p.layer = o.layer();
    refreshPairs(s);
    bumpVersion(s);
  }
}

void PhysicsCore::updateBounds(SimObject& s) {
  if (s.kind != SimKind::Trigger) {
    world_->updateSingleAabb(s.co.get());
    return;
  }
  // A volume's bounds reach the broadphase with room to move, so that one walking with its
  // object is sorted into the tree again now and then rather than every step (for a large
  // one each time means testing everything under it). Its pairs are only candidates, and
  // queries test the exact shapes, so roomier bounds change no result.
  btBroadphaseProxy* bp = s.co->getBroadphaseHandle();
  btVector3 mn, mx;
  s.co->getCollisionShape()->getAabb(s.co->getWorldTransform(), mn, mx);
  const btVector3 breaking(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  mn -= breaking;
  mx += breaking;
  if (!bp && !s.apartLeaf) return;
  const btVector3& hasMin = s.apartLeaf ? s.apartLeaf->volume.Mins() : bp->m_aabbMin;
  const btVector3& hasMax = s.apartLeaf ? s.apartLeaf->volume.Maxs() : bp->m_aabbMax;
  // The stored box still contains the shape, so the tree stays as it is.
  if (hasMin.x() <= mn.x() && hasMin.y() <= mn.y() && hasMin.z() <= mn.z() && hasMax.x() >= mx.x() &&
      hasMax.y() >= mx.y() && hasMax.z() >= mx.z())
    return;
  // Five percent of the diagonal, but at least 0.1 m: a cube of 1 m gets the minimum, one of 40 m
  // about 3.5 m of room on each side.
  const btScalar room = std::max(btScalar(0.1), (mx - mn).length() * btScalar(0.05));
  const btVector3 slack(room, room, room);
  if (s.apartLeaf) {
    btDbvtVolume v = btDbvtVolume::FromMM(mn - slack, mx + slack);
    apart_.update(s.apartLeaf, v);
    return;
  }
  broadphase_->setAabb(bp, mn - slack, mx + slack, dispatcher_.get());
}

// Static colliders never wake what they touch in Bullet; one moved by code must wake the
// sleeping bodies where it was and where it now is. One walk of the tree over both places:
// in a crowd of walkers every walk wades through the neighbours, so each move pays one.
void PhysicsCore::wakeBodiesIn(Vec3 wasMin, Vec3 wasMax, Vec3 nowMin, Vec3 nowMax) {
  // Five centimetres reach bodies that rest against the collider without overlapping its bounds.
  const Vec3 margin(0.05f);
  struct Waker : btBroadphaseAabbCallback {
    btDbvtVolume was, now;
    bool process(const btBroadphaseProxy* proxy) override {
      // The tree's own volume of the leaf, as a walk over each place alone would test it.
      const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
      // The walk uses one box around both places, which after a long move also covers what lies
      // between. Such leaves are skipped here, so bodies along the way stay asleep.
      if (leaf && !Intersect(leaf->volume, was) && !Intersect(leaf->volume, now)) return true;
      SimObject* s = simOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (s && s->kind == SimKind::Body && !s->rigid()->isActive()) s->rigid()->activate(true);
      return true;
    }
  } waker;
  waker.was = btDbvtVolume::FromMM(toBt(wasMin - margin), toBt(wasMax + margin));
  waker.now = btDbvtVolume::FromMM(toBt(nowMin - margin), toBt(nowMax + margin));
  broadphase_->aabbTest(toBt(glm::min(wasMin, nowMin) - margin), toBt(glm::max(wasMax, nowMax) + margin), waker);
}

void PhysicsCore::syncFromObjects() {
  // By index over a copy-free list: syncing never adds or removes simulated objects, but a
  // scale change may rebuild one in place.
  for (size_t i = 0; i < active_.size(); ++i) syncSim(*active_[i]);
  // Raising the epoch and then matching it marks the scene as synced for this frame, so
  // syncIfStale returns at once until the frame or the epoch changes.
  ++syncEpoch_;
  syncedEpoch_ = syncEpoch_;
  syncedFrame_ = engine_.time().frameCount;
}

// Brings the simulation up to date at most once per frame and epoch. Moves made after that within
// the same frame wait for the next sync, while a physics step raises the epoch and so allows
// another one.
void PhysicsCore::syncIfStale() {
  if (syncedFrame_ == engine_.time().frameCount && syncedEpoch_ == syncEpoch_) return;
  for (size_t i = 0; i < active_.size(); ++i) syncSim(*active_[i]);
  syncedEpoch_ = syncEpoch_;
  syncedFrame_ = engine_.time().frameCount;
}

void PhysicsCore::setGravity(Vec3 g) {
  world_->setGravity(toBt(g));
  // Bodies are flagged to ignore changes of the world's gravity, so each is told here. They are
  // woken because a sleeping body would otherwise hang where it is.
  for (SimObject* s : bodies_)
    if (s->body->useGravity()) {
      s->rigid()->setGravity(toBt(g));
      s->rigid()->activate(true);
    }
}

// Moves a controller's capsule to a new centre without touching the scene object. The capsule
// stays upright, and its bounds are refreshed at once so that the broadphase sees the new place.
void PhysicsCore::placeController(SimObject& s, Vec3 center) {
  ColliderProxy& p = *s.colliders[0];
  Quat upright = identityQuat();
  if (!sanitizePose(center, upright)) reportUnfit(p.collider->object(), "position");
  s.pos = center;
  s.rot = identityQuat();
  s.co->setWorldTransform(makeTransform(center, s.rot));
  p.place(center, s.rot);
  if (s.inWorld) world_->updateSingleAabb(s.co.get());
  bumpVersion(s);
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsCore::applyPendingForces() {
  const float dt = engine_.time().fixedDeltaTime;
  // The list is swapped out and consumed whole, leaving the member empty for requests that follow.
  std::vector<Ref<RigidBody>> list;
  list.swap(pendingForces_);
  for (auto& ref : list) {
    RigidBody* b = ref.get();
    // The flag also covers duplicates: a body listed twice is handled at the first entry and
    // skipped at the second.
    if (!b || !b->pending_) continue;
    b->pending_ = false;
    SimObject* s = b->sim_;
    if (s && !b->isKinematic()) {
      btRigidBody* r = s->rigid();
      const float invMass = r->getInvMass();
      // Forces and accelerations act over the step, impulses and velocity changes at once. For 2
      // kg, a force of 10 and an impulse of 4 with dt 0.02 give 10 / 2 * 0.02 + 4 / 2 = 2.1 m/s.
      Vec3 dv = (b->force_ * invMass + b->acceleration_) * dt + b->impulse_ * invMass + b->velocityChange_;
      // Torque goes through the inverse inertia in world axes, the rotational counterpart of the
      // inverse mass. Angular accelerations and velocity changes bypass it, as they do not depend
      // on mass.
      Vec3 dw = fromBt(r->getInvInertiaTensorWorld() * toBt(b->torque_ * dt + b->torqueImpulse_)) +
                b->angularAcceleration_ * dt + b->angularVelocityChange_;
      r->setLinearVelocity(r->getLinearVelocity() + toBt(dv) * r->getLinearFactor());
      r->setAngularVelocity(r->getAngularVelocity() + toBt(dw) * r->getAngularFactor());
      r->activate(true);
    }
    // Cleared for kinematic and unregistered bodies too, so that forces queued meanwhile do not
    // burst out later.
    b->force_ = b->torque_ = b->impulse_ = b->torqueImpulse_ = Vec3(0.0f);
    b->acceleration_ = b->angularAcceleration_ = b->velocityChange_ = b->angularVelocityChange_ = Vec3(0.0f);
  }
}

void PhysicsCore::step(float dt) {
  // Objects moved inside the physics-step calls count for this step too.
  for (size_t i = 0; i < active_.size(); ++i) syncSim(*active_[i]);
  applyPendingForces();
  anyAwake_ = false;
  for (SimObject* s : bodies_) {
    btRigidBody* r = s->rigid();
    // Noted before the simulation, because Bullet may put the body to sleep during it and
    // writeBack must still copy that last motion.
    s->wasActive = r->isActive() && !s->body->isKinematic();
    if (s->wasActive) {
      // The velocity before the solver changes it, which can no longer be read from Bullet after
      // the step.
      s->preVelocity = fromBt(r->getLinearVelocity());
      anyAwake_ = true;
    } else {
      s->preVelocity = s->body->isKinematic() ? fromBt(r->getLinearVelocity()) : Vec3(0.0f);
    }
  }
  // With zero substeps Bullet simulates exactly one step of length dt and keeps no time
  // accumulator of its own.
  world_->stepSimulation(dt, 0, dt);
  writeBack();
  // Poses have changed, so the next syncIfStale in this frame must look again.
  ++syncEpoch_;
  // Runs after writeBack, so overlaps are judged with the bodies, and the volumes riding on them,
  // at their new poses.
  evaluateTriggers();
  gatherContacts();
  structureChanged_ = false;
  if (FrameProfile* prof = engine_.frameProfile()) {
    const double t0 = prof->now();
    dispatchNotifications();
    prof->seconds[static_cast<size_t>(FramePhase::Notifications)] += prof->now() - t0;
  } else {
    dispatchNotifications();
  }
}

void PhysicsCore::writeBack() {
  for (SimObject* s : bodies_) {
    btRigidBody* r = s->rigid();
    if (s->body->isKinematic()) continue;
    // Skips bodies that slept both before and after the step; one that was woken or fell asleep
    // during it is still copied.
    if (!s->wasActive && !r->isActive()) continue;
    anyAwake_ = true;
    RigidBody& b = *s->body;
    btVector3 w = r->getAngularVelocity();
    float wl = w.length();
    // Scales the whole vector, so the axis of the spin is kept: 14 rad/s with a limit of 7 is
    // halved.
    if (wl > b.maxAngularVelocity() && wl > 0) {
      w *= b.maxAngularVelocity() / wl;
      r->setAngularVelocity(w);
    }
    b.velocity_ = fromBt(r->getLinearVelocity());
    b.angularVelocity_ = fromBt(w);
    const btTransform& t = r->getWorldTransform();
    Vec3 p = fromBt(t.getOrigin());
    Quat q = normalizedOrIdentity(fromBt(t.getRotation()));
    if (p == s->pos && q == s->rot) continue;
    s->pos = p;
    s->rot = q;
    s->object->setWorldPoseFromSubsystem(p, q, s->seenPose);
    for (ColliderProxy* cp : s->colliders) {
      cp->place(p, q);
      // Marks the move as seen, so that the next syncSim does not take the simulation's own result
      // for a change made from outside.
      cp->seenPose = cp->collider->object().poseVersion();
    }
    // Bullet worked out its bounds before moving the body, so they are refreshed for the queries
    // and trigger tests that follow.
    world_->updateSingleAabb(r);
    bumpVersion(*s);
  }
  // Trigger volumes riding on bodies follow them now, before overlaps are judged.
  if (ridersDirty_) {
    // The list is rebuilt only after colliders, bodies or movers changed, which spares a walk over
    // all active objects in each step.
    riders_.clear();
    for (SimObject* s : active_)
      if (s->kind == SimKind::Trigger && s->colliders[0]->bodySim) riders_.push_back(s);
    ridersDirty_ = false;
  }
  for (SimObject* s : riders_) syncSim(*s);
}

}  // namespace platform::detail
