#pragma once
// The simulation behind PhysicsWorld: the Bullet world, one proxy per collider in the
// simulation, one simulated object per Bullet collision object, and the bookkeeping of
// trigger overlaps and collision contacts. Internal to src/platform/physics/.

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics.h"
#include "platform/physics/shapes.h"

namespace platform::detail {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// A collider's shape in its object's space, before scale.
struct LocalShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0.0f};
  Vec3 size{1.0f};     // box
  float radius = 0.5f; // sphere, capsule
  float height = 2.0f; // capsule, end to end
  int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
  bool upright = false; // capsule stays along world y whatever the rotation (controllers)
};

enum class SimKind : uint8_t { Static, Trigger, Body, Controller };

struct SimObject;
struct TriggerCandidate;

struct ColliderProxy;
// Whether `self` notices `other` (see Collider::senseOnly).
bool senses(const ColliderProxy& self, const ColliderProxy& other);

struct ColliderProxy {
  Collider* collider = nullptr;
  SimObject* sim = nullptr;
  uint32_t id = 0;       // unique per registration, never reused
  uint64_t order = 0;    // scene order: object creation, then component index
  bool live = false;
  bool trigger = false;
  bool mover = false;    // its object or an ancestor has a body, a controller or an agent
  int layer = 0;
  uint64_t seenPose = 0;
  // Shape with scale applied, placed relative to its simulated object's transform.
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 halfExtents{0.0f};
  float radius = 0.0f;
  float halfLength = 0.0f;
  Vec3 localAxis{0.0f, 1.0f, 0.0f};
  int direction = 1;
  bool upright = false;                 // stays along world y (controllers)
  Vec3 offsetPos{0.0f};                 // centre in its object's axes, scaled
  Vec3 relPos{0.0f};                    // placement against the simulated object
  Quat relRot = identityQuat();
  Vec3 scale{1.0f};
  SimObject* bodySim = nullptr;         // the body it rides on (also for triggers)
  WorldShape world;
  std::unique_ptr<btCollisionShape> shape;
  int overlapCount = 0;  // trigger overlaps and contacts it is part of
  ObjectRef sensing;     // the collider's senseOnly target, copied
  const SceneObject* sensingObject = nullptr;  // its address then: a quick "not that one"

  void place(Vec3 simPos, Quat simRot);  // recomputes `world`
};

inline bool senses(const ColliderProxy& self, const ColliderProxy& other) {
  if (self.sensing.isNull()) return true;
  const SceneObject* o = &other.collider->object();
  return o == self.sensingObject && self.sensing.get() == o;
}

struct SimObject {
  SimKind kind = SimKind::Static;
  uint32_t id = 0;
  bool live = false;
  SceneObject* object = nullptr;  // the body's object, or the single collider's
  RigidBody* body = nullptr;
  std::unique_ptr<btCollisionObject> co;  // a btRigidBody for bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;
  std::vector<ColliderProxy*> colliders;
  Vec3 pos{0.0f};
  Quat rot = identityQuat();
  uint64_t seenPose = 0;
  uint32_t version = 0;  // bumped by every change that may change overlaps
  int layer = 0;
  bool inWorld = false;
  Vec3 preVelocity{0.0f};  // before the step, for relative velocities
  bool wasActive = false;
  bool dirty = false;      // listed for its candidates to be judged again
  btDbvtNode* apartLeaf = nullptr;  // a volume kept out of the broadphase (see apart_)
  std::vector<TriggerCandidate*> candidates;  // the broadphase's trigger pairs it is part of

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(co.get()); }
  bool dynamic() const { return kind == SimKind::Body && body && !body->isKinematic(); }
};

// One overlapping or touching pair of colliders, first by id.
struct ColliderPair {
  ColliderProxy* a = nullptr;
  ColliderProxy* b = nullptr;
  uint32_t idA = 0, idB = 0;
  bool announced = false;  // its enter has been delivered: an exit is owed
  uint64_t key() const { return (uint64_t(idA) << 32) | idB; }
  bool operator<(const ColliderPair& o) const { return key() < o.key(); }
};

// Per candidate pair of simulated objects with a trigger on one side: the collider pairs
// found overlapping at the last evaluation.
struct TriggerCandidate {
  SimObject* a = nullptr;
  SimObject* b = nullptr;
  uint32_t idA = 0, idB = 0;
  uint32_t versionA = 0, versionB = 0;
  bool evaluated = false;
  std::vector<ColliderPair> overlapping;  // with ids, so that a pair gone stale still has its key
};

struct Contact : ColliderPair {
  int count = 0;
  std::array<ContactPoint, 4> points{};  // as seen by a: normals from b towards a
  Vec3 relativeVelocity{0.0f};           // b's velocity minus a's
};

// The other side of a pair that a leaving collider was part of.
struct Partner {
  ColliderProxy* proxy = nullptr;
  uint32_t id = 0;
  bool selfIsA = false;
  bool wasBody = false;
};

class PhysicsCore {
public:
  explicit PhysicsCore(Engine& engine);
  ~PhysicsCore();

  Engine& engine() { return engine_; }
  btDiscreteDynamicsWorld& world() { return *world_; }

  // ---- registration (from components) ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c, bool notify = true);
  void colliderChanged(Collider& c);  // shape, scale or material
  void sensingChanged(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void bodyChanged(RigidBody& b);  // kinematic, mass, gravity, rotation freeze
  // Re-reads which colliders move (bodies, controllers, agents): after a scene has loaded,
  // since an agent may come after its object's collider.
  void refreshAllMovers();
  void optimizeBroadphase() { broadphase_->optimize(); }
  void queueForces(RigidBody& b) { pendingForces_.push_back(Ref<RigidBody>(&b)); }
  ColliderProxy* proxyOf(const Collider& c) const;
  SimObject* simOf(const Collider& c) const;
  RigidBody* homeBody(const Collider& c) const;  // nearest registered body up the tree

  // ---- stepping ----
  void syncFromObjects();  // objects moved by code push their pose
  void syncIfStale();      // before a query: once per frame and after each step
  void step(float dt);

  // ---- layers and exclusions ----
  void ignoreLayerCollision(int a, int b, bool ignore);
  uint32_t layerMaskOf(int layer) const { return layerMask_[static_cast<size_t>(layer & 31)]; }
  bool layersCollide(int a, int b) const { return (layerMask_[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u; }
  void ignoreCollision(Collider& a, Collider& b, bool ignore);
  bool ignored(const Collider& a, const Collider& b) const;
  bool simPairAllowed(const SimObject& a, const SimObject& b) const;
  Vec3 gravity() const { return fromBt(world_->getGravity()); }
  void setGravity(Vec3 g);

  // ---- queries ----
  bool raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, QueryTriggers triggers, RaycastHit* hit,
               std::vector<RaycastHit>* all, bool anyHit);
  size_t overlapSphere(Vec3 center, float radius, uint32_t mask, QueryTriggers triggers, std::vector<Collider*>* out);
  bool sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask, QueryTriggers triggers,
                  RaycastHit& hit);

  // For queries: the tree of volumes kept apart, when one of them could pass `mask`.
  const btDbvtNode* apartRoot(uint32_t mask, QueryTriggers triggers);

  // ---- for the character controller ----
  void placeController(SimObject& sim, Vec3 center);

  // Suppresses notifications while a scene is torn down.
  void setQuiet(bool q) { quiet_ = q; }

  // Broadphase pair notifications.
  void pairAdded(btBroadphaseProxy* p0, btBroadphaseProxy* p1);
  void pairRemoved(btBroadphaseProxy* p0, btBroadphaseProxy* p1);

  static SimObject* simOf(const btCollisionObject* co) {
    return co ? static_cast<SimObject*>(co->getUserPointer()) : nullptr;
  }

private:
  struct Filter;
  struct GhostPairs;
  class Dispatcher;

  // Logs, once per object, that a pose or size had to be clamped before it reached Bullet.
  void reportUnfit(SceneObject& o, const char* what);
  ColliderProxy* newProxy();
  SimObject* newSim(SimKind kind);
  void freeSim(SimObject* s);
  // Refreshes the proxy's sizes from its collider; returns the old Bullet shape, which must
  // outlive the rebuild of whatever used it.
  std::unique_ptr<btCollisionShape> fillProxyShape(ColliderProxy& p, Collider& c);
  std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderProxy& p) const;
  void makeSingle(SimObject& s, ColliderProxy& p);
  void buildBody(SimObject& s);
  void rebuildBody(SimObject& s);
  void applyBodySettings(SimObject& s);
  void addToWorld(SimObject& s);
  void removeFromWorld(SimObject& s);
  void relativePose(ColliderProxy& p, const SimObject& body);
  void attachToBody(ColliderProxy& p, SimObject& body);
  void detachFromSim(ColliderProxy& p);
  void homeCollider(ColliderProxy& p);
  void refreshMovers(SceneObject& root);
  bool computeMover(const SceneObject& o) const;
  void syncSim(SimObject& s);
  void wakeBodiesIn(Vec3 wasMin, Vec3 wasMax, Vec3 nowMin, Vec3 nowMax);
  void updateBounds(SimObject& s);  // after a single moved
  static bool sensesOne(const SimObject& s) { return s.kind == SimKind::Trigger && s.colliders[0]->sensingObject; }
  void boundsOf(const SimObject& s, btVector3& mn, btVector3& mx) const;
  void pairApartVolumes();
  void addCandidate(SimObject* a, SimObject* b);
  void refreshPairs(SimObject& s);  // after a change to what the sim may pair with
  void bumpVersion(SimObject& s);
  void applyPendingForces();
  void writeBack();
  bool triggerPairQualifies(const ColliderProxy& a, const ColliderProxy& b) const;
  void evaluateTriggers();
  void judgeCandidate(TriggerCandidate& c);
  void dropCandidate(uint64_t key);
  void dropCandidatesOf(SimObject& s);
  void gatherContacts();
  void dispatchNotifications();
  void deliverTrigger(int phase, const ColliderPair& pair);
  void deliverCollision(int phase, const Contact& c);
  void takePairsOf(ColliderProxy& p, std::vector<Partner>& trig, std::vector<Partner>& touch);
  void exitTrigger(Collider& self, const Partner& partner);
  void exitCollision(Collider& self, const Partner& partner);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<GhostPairs> ghost_;

  std::deque<ColliderProxy> proxies_;
  std::vector<ColliderProxy*> freeProxies_;
  std::deque<SimObject> sims_;
  std::vector<SimObject*> freeSims_;
  std::vector<SimObject*> active_;  // every live simulated object
  std::vector<SimObject*> bodies_;  // the live bodies among them
  std::vector<SimObject*> riders_;  // trigger volumes on bodies
  std::vector<ObjectRef> reportedUnfit_;
  bool ridersDirty_ = true;
  uint32_t nextProxyId_ = 0;
  uint32_t nextSimId_ = 0;
  std::vector<Ref<RigidBody>> pendingForces_;

  std::array<uint32_t, 32> layerMask_{};
  bool quiet_ = false;
  int64_t syncedFrame_ = -1;
  uint64_t syncEpoch_ = 0, syncedEpoch_ = 0;
  bool anyChange_ = true;         // something moved or changed since triggers were judged
  bool anyAwake_ = true;          // a dynamic body moved in the last step
  bool structureChanged_ = true;  // objects entered or left the world since contacts were read

  // Candidates live in a node map, so the sims' lists may point at them.
  std::unordered_map<uint64_t, TriggerCandidate> candidates_;
  bool candidatesChanged_ = true;
  std::vector<SimObject*> dirtySims_;      // sims whose version moved since the last judgement
  std::vector<uint64_t> freshCandidates_;  // candidates not judged yet
  std::vector<ColliderPair> leftPairs_, joinedPairs_;  // overlaps a judgement took away or found
  // Volumes that sense one object stay out of the broadphase, in a tree of their own: a
  // crowd of large awareness spheres there would make every move and every query near them
  // wade through all of them. Their candidates come from bounds tests against the sims of
  // the object they sense; queries look into this tree only when they could report one.
  btDbvt apart_;
  std::vector<SimObject*> apartSims_;
  uint32_t apartLayers_ = 0;  // layers of those volumes, for queries to skip the tree
  bool apartLayersDirty_ = false;
  std::vector<SimObject*> partnerScratch_;
  std::vector<ColliderPair> overlaps_;  // sorted by key
  std::vector<Contact> contacts_;       // sorted by key
  std::vector<ColliderPair> scratchPairs_, triggerEnters_, triggerExits_;
  std::vector<Contact> scratchContacts_, collisionEnters_, collisionExits_;
  mutable const TypeInfo* agentType_ = nullptr;
  mutable bool agentLookupDone_ = false;

  friend struct ColliderProxy;
  friend class platform::Collider;
  friend class platform::RigidBody;
  friend class platform::CharacterController;
  friend class platform::PhysicsWorld;
  friend struct QueryAccess;
};

// The world pose of a collider's own shape: its object's pose moved to the collider's centre.
// False when the pose was not finite or out of range and had to be clamped.
bool colliderPose(const ColliderProxy& p, Vec3& pos, Quat& rot);
// Sizes of a collider's shape with its object's scale applied. False when a size was not
// finite or out of range and had to be clamped.
bool shapeDims(ColliderProxy& p, const LocalShape& ls, Vec3 scale);
// The collider's shape at its object's current pose, whether simulated or not.
WorldShape shapeNow(const Collider& c);

PhysicsCore* coreOf(Engine& e);  // nullptr when the engine has no physics module


}  // namespace platform::detail
