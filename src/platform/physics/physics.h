#pragma once
// Physics: rigid bodies, colliders, the character controller, trigger and collision
// notifications, layers and queries, on Bullet.
//
// The PhysicsWorld module runs inside the engine's fixed step (0.02 s). Each step:
//   1. objects moved by code (transform writes, agents, scripted movers) push their pose
//      into the simulation (beforePhysicsStep);
//   2. the physics-step calls of components run (the engine);
//   3. forces added since the last step are applied, the world is simulated for one step
//      and body poses are written back to their objects;
//   4. trigger exits, enters and stays, then collision exits, enters and stays are sent to
//      every component of both objects, disabled ones included.
//
// Trigger notifications come from each overlapping pair of colliders in which at least one
// is a trigger and at least one side moves: its object (or an ancestor) carries a
// RigidBody, a CharacterController or a navigation agent ("NavAgent"). Static against
// static gives nothing. Disabling, deactivating or destroying a collider of an overlapping
// pair sends the exits at once, inside that call; a collider switched on inside a volume
// gets its enter at the next step. Stay is sent every step, once per overlapping pair of
// colliders, the step of the enter included.
//
// Collision notifications come from touching pairs of solid colliders in which at least one
// side is a non-kinematic body; they respect the layer matrix and ignoreCollision. Stay is
// sent every step while the pair touches, sleeping bodies included.
//
// While a scene is replaced no exits are sent: both sides go together. A scene file may set
// "settings": {"physics": {"gravity": [x, y, z], "ignoreLayerCollisions": [[a, b], ...]}}.
//
// Colliders without a body in their object or its ancestors are static. A body gathers the
// solid colliders of its object and of descendants that have no nearer body; triggers
// always stay separate volumes that follow their object.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/view_math.h"
#include "platform/scene/assets.h"

namespace platform {

struct Ray;
class Collider;
class RigidBody;
class CharacterController;

namespace detail {
class PhysicsCore;
struct ColliderProxy;
struct SimObject;
struct LocalShape;
}  // namespace detail

// ---- Layers and masks ------------------------------------------------------------------

inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr int kNoRaysLayer = 2;
// The layers rays and line casts test when no mask is given: all but "NoRays".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kNoRaysLayer);
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// Whether a query reports trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// How addForce and addTorque read their vector. All act in exactly one physics step: the
// next one, or the current one when called from a physics-step call.
enum class ForceMode {
  Force,          // newtons (newton-metres), scaled by mass (inertia) and the step
  Acceleration,   // m/s² (rad/s²), independent of mass
  Impulse,        // N·s, one velocity change scaled by mass
  VelocityChange  // m/s (rad/s), independent of mass
};

// ---- Physic materials ------------------------------------------------------------------

// Surface properties shared between colliders; compared by identity (the same authored
// asset is the same pointer). Asset kind "physicMaterial": {"friction": f, "bounciness": b}.
class PhysicMaterial : public Asset {
public:
  static constexpr const char* kAssetKind = "physicMaterial";
  float friction = 0.6f;    // 0..1 or more; two surfaces use the mean of theirs
  float bounciness = 0.0f;  // 0..1; two surfaces use the larger of theirs
};

// ---- Results and notifications -----------------------------------------------------------

// A query's hit. Pointers are valid until objects are next destroyed; keep a Ref to hold on.
struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the collider's body, or nullptr when static
  Vec3 point{0.0f};                // world, on the collider's surface
  Vec3 normal{0.0f};               // world, unit, out of the collider's surface
  float distance = 0.0f;           // metres from the ray origin (sphere casts: travel of the centre)
  SceneObject* object() const;
};

struct ContactPoint {
  Vec3 point{0.0f};     // world, on the other collider's surface
  Vec3 normal{0.0f};    // unit, from the other collider towards this one
  float separation = 0; // metres; negative while penetrating
};

// What a collision notification tells each side about the other.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidbody = nullptr;  // its body, or nullptr when static
  Collider* thisCollider = nullptr;
  std::array<ContactPoint, 4> contacts{};
  int contactCount = 0;            // 0 in exits
  Vec3 relativeVelocity{0.0f};     // the other side's velocity minus this side's, m/s, before the step's response
  SceneObject* object() const;     // the other collider's object
  const ContactPoint& contact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// A character controller's move touched a collider.
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the touched collider's body, or nullptr
  Vec3 point{0.0f};                // world contact point
  Vec3 normal{0.0f};               // world, out of the touched surface
  Vec3 moveDirection{0.0f};        // unit direction of the whole move
  float moveLength = 0.0f;         // length of the whole move, metres
  SceneObject* object() const;     // the touched collider's object
};

// Bits of CharacterController::move's result.
enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

// ---- Colliders -----------------------------------------------------------------------------

// Base of every collider. The enabled flag is the component's own. Fields: "isTrigger",
// "sharedMaterial".
class Collider : public Component {
public:
  static constexpr const char* kTypeName = "Collider";
  static void reflect(TypeBuilder<Collider>& t);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);  // re-registers: exits now, enters at the next step
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<PhysicMaterial> m);

  // The nearest body of this object or its ancestors that is in the simulation, else the
  // nearest one at all; nullptr for a static collider.
  RigidBody* attachedBody() const;

  // A trigger that notices one object alone: it pairs only with colliders on `target`
  // itself, so nothing else reaches it or hears of it (an awareness sphere that only its
  // quarry can enter). An empty reference, the default, notices everything. Takes effect
  // at the next step; a destroyed target leaves it noticing nothing.
  void senseOnly(ObjectRef target);
  ObjectRef sensing() const { return sensing_; }

  // World-space axis-aligned box around the collider at its object's current pose.
  Bounds bounds() const;
  Vec3 closestPointOnBounds(Vec3 position) const;  // the position itself when inside
  Vec3 closestPoint(Vec3 position) const;          // on the shape; the position when inside
  // This collider alone; a ray starting inside it does not hit. `direction` need not be unit.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance) const;

  // The shape in the collider's own space (scale not applied); used by the simulation.
  virtual detail::LocalShape localShape() const = 0;

protected:
  Collider() = default;
  void onEnable() override;
  void onDisable() override;
  void shapeChanged();  // derived setters call this after a size change

private:
  friend class detail::PhysicsCore;
  friend class CharacterController;
  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> material_;
  detail::PhysicsCore* core_ = nullptr;  // set while in the simulation
  detail::ColliderProxy* proxy_ = nullptr;
  std::vector<ComponentHandle> ignored_;  // ignoreCollision partners
  ObjectRef sensing_;                     // see senseOnly
};

// Fields: "center" (local), "size" (local, metres).
class BoxCollider : public Collider {
public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void reflect(TypeBuilder<BoxCollider>& t);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);
  detail::LocalShape localShape() const override;

private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

// Fields: "center" (local), "radius" (metres, scaled by the largest axis of the scale).
class SphereCollider : public Collider {
public:
  static constexpr const char* kTypeName = "SphereCollider";
  static void reflect(TypeBuilder<SphereCollider>& t);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);
  detail::LocalShape localShape() const override;

private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

// Fields: "center", "radius", "height" (end to end, metres), "direction" (0 = x, 1 = y, 2 = z).
class CapsuleCollider : public Collider {
public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  static void reflect(TypeBuilder<CapsuleCollider>& t);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);  // 0..2
  detail::LocalShape localShape() const override;

private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// An upright capsule moved only by move(): it slides along what it meets, climbs steps up
// to stepOffset and slopes up to slopeLimit, and is never pushed by bodies. Bodies collide
// with it as with a static wall. Fields: "center", "radius", "height", "slopeLimit"
// (degrees), "stepOffset" (metres), "skinWidth" (gap kept to surfaces, at most 0.02 m used),
// "minMoveDistance" (shorter moves are skipped).
class CharacterController : public Collider {
public:
  static constexpr const char* kTypeName = "CharacterController";
  static void reflect(TypeBuilder<CharacterController>& t);

  // Moves by `motion` (world, metres) now. Calls onControllerHit on this object's
  // components once per touched collider, after the move. Returns CollisionFlags bits.
  uint32_t move(Vec3 motion);
  bool isGrounded() const { return grounded_; }          // the last move touched ground
  Vec3 velocity() const { return velocity_; }            // last move / that frame's time, m/s
  uint32_t collisionFlags() const { return flags_; }     // of the last move

  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float metres) { stepOffset_ = metres; }
  detail::LocalShape localShape() const override;

private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.0f;
  bool grounded_ = false;
  Vec3 velocity_{0.0f};
  uint32_t flags_ = kCollidedNone;
};

// ---- Rigid bodies ------------------------------------------------------------------------

// A simulated body. Its object's pose follows the simulation and a pose written by code
// teleports it (kinematic bodies are moved only that way and push dynamic ones). Fields:
// "mass" (kg), "drag" and "angularDrag" (1/s), "useGravity", "isKinematic",
// "freezeRotation", "maxAngularVelocity" (rad/s, default 7), "velocity" (m/s) and
// "angularVelocity" (rad/s), the last two also the state at start.
class RigidBody : public Component {
public:
  static constexpr const char* kTypeName = "RigidBody";
  static void reflect(TypeBuilder<RigidBody>& t);
  ~RigidBody() override;

  float mass() const { return mass_; }
  void setMass(float kg);
  float drag() const { return drag_; }
  void setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float radPerSecond);

  Vec3 velocity() const;                  // m/s, world
  void setVelocity(Vec3 v);               // wakes the body
  Vec3 angularVelocity() const;           // rad/s, world
  void setAngularVelocity(Vec3 w);        // capped by maxAngularVelocity; wakes the body
  Vec3 position() const;                  // the object's world position
  Quat rotation() const;
  Vec3 worldCenterOfMass() const { return position(); }
  // Kinematic bodies move to the pose over the next step (pushing what they meet); others teleport.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  // World axes. Acts in exactly one physics step (see ForceMode). Wakes the body.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // the object's axes
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  // A push away from `position` (lowered by upwardsModifier metres for the direction, which
  // lifts the body), of `force` at distance 0 falling linearly to 0 at `radius`, measured to
  // the closest point of the body's colliders. radius <= 0: no falloff. No torque.
  void addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void sleep();            // stops the body until something touches or wakes it
  void wake();
  bool isSleeping() const;

protected:
  void onEnable() override;
  void onDisable() override;

private:
  friend class detail::PhysicsCore;
  void accumulate(Vec3 force, Vec3 torque, ForceMode mode);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  float maxAngularVelocity_ = 7.0f;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};

  detail::PhysicsCore* core_ = nullptr;  // set while in the simulation
  detail::SimObject* sim_ = nullptr;
  // Accumulated for the next step, world axes: continuous (N, N·m) and instant (N·s).
  Vec3 force_{0.0f}, torque_{0.0f}, impulse_{0.0f}, torqueImpulse_{0.0f};
  Vec3 acceleration_{0.0f}, angularAcceleration_{0.0f}, velocityChange_{0.0f}, angularVelocityChange_{0.0f};
  bool pending_ = false;
};

// ---- The module ------------------------------------------------------------------------

class PhysicsWorld : public Module {
public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void beforePhysicsStep() override;
  void physicsStep(float dt) override;
  void sceneUnloading() override;
  void sceneLoaded() override;

  Vec3 gravity() const;
  void setGravity(Vec3 g);  // m/s², default (0, -9.81, 0)

  // The layer matrix: whether colliders on layers a and b collide and raise triggers.
  // Takes effect for the next step.
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layerCollisionIgnored(int a, int b) const;
  // Lets two colliders pass through each other (no contacts, no notifications) from now on.
  // Against a body holding several colliders, the other collider passes through all of them.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool collisionIgnored(const Collider& a, const Collider& b) const;

  // ---- queries (any time; they see the poses of objects moved by code this frame) ----
  // Closest hit along the ray. `direction` need not be unit; a zero direction hits nothing.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Every hit, nearest first.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Whether anything lies on the segment start..end.
  bool linecast(Vec3 start, Vec3 end, uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::Ignore);
  bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching the sphere, triggers included by default, in scene order (object
  // creation order, then component order): the same set always comes back the same way.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  // The same into `out` (cleared first), without allocating once `out` has grown.
  size_t overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);
  bool checkSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::Collide);
  // A sphere swept along the ray; colliders it touches at the start are skipped.
  bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                  uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);

  detail::PhysicsCore& core() { return *core_; }

private:
  std::unique_ptr<detail::PhysicsCore> core_;
};

// Adds the physics module to `engine` unless it has one.
void installPhysics(Engine& engine);

}  // namespace platform
