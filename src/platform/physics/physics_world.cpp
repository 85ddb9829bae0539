/*
 * Connects the engine's module hooks and the public physics calls to a single PhysicsCore, which
 * does the work. installPhysics creates the module once and enrols components that are already
 * enabled; later ones reach the core through coreOf. Before a step, object changes are synced into
 * the core, which then advances by dt. Unloading a scene turns quiet mode on; loading one turns it
 * off, refreshes the movers, rebuilds the trees and then applies the scene's physics settings.
 */
#include "platform/physics/physics_core.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_store.h"

namespace platform {

namespace detail {

// Null until the module is installed, so callers must test the result.
PhysicsCore* coreOf(Engine& e) {
  PhysicsWorld* w = e.module<PhysicsWorld>();
  return w ? &w->core() : nullptr;
}

namespace {

std::shared_ptr<Asset> loadPhysicMaterial(Engine&, const std::string&, const nlohmann::json& desc, std::string& error) {
  auto m = std::make_shared<PhysicMaterial>();
  if (!desc.is_object()) {
    error = "a physic material is an object with \"friction\" and \"bounciness\"";
    return nullptr;
  }
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    const std::string& k = it.key();
    // Both friction spellings fill the same field. The json object is visited in sorted key order,
    // so if both are present "friction" comes last and wins. A key that is absent leaves the
    // default of PhysicMaterial.
    float* slot = k == "friction" || k == "dynamicFriction" ? &m->friction : k == "bounciness" ? &m->bounciness : nullptr;
    if (!slot) continue;  // other engines' extras (static friction, combine modes) mean nothing here
    if (!it.value().is_number()) {
      error = "\"" + k + "\" must be a number";
      return nullptr;
    }
    *slot = it.value().get<float>();
  }
  return m;
}

}  // namespace
}  // namespace detail

PhysicsWorld::PhysicsWorld(Engine& engine) : core_(std::make_unique<detail::PhysicsCore>(engine)) {
  // Keeps the kind from being registered twice with the same asset store.
  if (!engine.assets().hasKind(PhysicMaterial::kAssetKind))
    engine.assets().registerKind(PhysicMaterial::kAssetKind, &detail::loadPhysicMaterial);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::beforePhysicsStep() { core_->syncFromObjects(); }

void PhysicsWorld::physicsStep(float dt) { core_->step(dt); }

void PhysicsWorld::sceneUnloading() { core_->setQuiet(true); }

void PhysicsWorld::sceneLoaded() {
  // Ending quiet mode, the refresh and the tree rebuild must stay above the early return below,
  // because a scene without physics settings needs them too.
  core_->setQuiet(false);
  core_->refreshAllMovers();
  // The level was inserted one object at a time; rebuild the trees the queries walk.
  core_->optimizeBroadphase();
  // A scene may carry "settings": {"physics": {"gravity": [x, y, z], "ignoreLayerCollisions": [[a, b], ...]}}.
  Engine& e = core_->engine();
  const nlohmann::json& settings = e.scenes().settings();
  if (!settings.is_object() || !settings.contains("physics")) return;
  const nlohmann::json& p = settings["physics"];
  if (p.contains("gravity")) {
    const auto& g = p["gravity"];
    // A malformed value is logged and skipped: gravity keeps its current value and loading goes
    // on.
    if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
      setGravity(Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>()));
    else
      e.log().error("settings.physics.gravity must be [x, y, z]");
  }
  if (p.contains("ignoreLayerCollisions")) {
    for (const auto& pair : p["ignoreLayerCollisions"]) {
      if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer())
        ignoreLayerCollision(pair[0].get<int>(), pair[1].get<int>(), true);
      else
        e.log().error("settings.physics.ignoreLayerCollisions holds [layerA, layerB] pairs");
    }
  }
}

Vec3 PhysicsWorld::gravity() const { return core_->gravity(); }
void PhysicsWorld::setGravity(Vec3 g) { core_->setGravity(g); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) { core_->ignoreLayerCollision(a, b, ignore); }

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const {
  // A layer outside 0 to 31 is reported as not ignored and never reaches the core.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !core_->layersCollide(a, b);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) { core_->ignoreCollision(a, b, ignore); }

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const { return core_->ignored(a, b); }

void installPhysics(Engine& engine) {
  if (engine.module<PhysicsWorld>()) return;
  engine.addModule(std::make_unique<PhysicsWorld>(engine));
  // Components that switched on before the module existed join now: bodies first, so that
  // their colliders attach to them.
  detail::PhysicsCore& core = engine.module<PhysicsWorld>()->core();
  // Disabled components are passed over here; a body switched on later enrols itself through its
  // onEnable.
  for (SceneObject* o : engine.allObjects())
    for (RigidBody* b : o->getComponents<RigidBody>())
      if (b->isActiveAndEnabled()) core.addBody(*b);
  for (SceneObject* o : engine.allObjects())
    for (Collider* c : o->getComponents<Collider>())
      if (c->isActiveAndEnabled()) core.addCollider(*c);
}

}  // namespace platform
