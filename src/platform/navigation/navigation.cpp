/*
 * Builds one navigation mesh from the marked objects of a scene and lets agents walk their objects
 * over it. A scene load runs rebuild(), which gathers geometry, settings and links, builds the
 * mesh and binds the registered agents to it. After the frame calls, afterFrameCalls() copies
 * component fields into each active agent's motion object, steps those motions together and writes
 * the poses back. An agent's motion_ holds the live state, while its private members are copies
 * for reflection. seenPose_ remembers the last transform version the agent knows of, which is how
 * outside moves are told from its own.
 */
#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_motion.h"
#include "platform/scene/scene_store.h"

namespace platform {

// The pointer parameter is never read; its type alone picks this overload for the enum.
std::vector<std::pair<const char*, NavPathStatus>> enumValues(NavPathStatus*) {
  return {{"Complete", NavPathStatus::Complete}, {"Partial", NavPathStatus::Partial}, {"Invalid", NavPathStatus::Invalid}};
}

// ---- Reflection --------------------------------------------------------------------------

void NavLink::reflect(RecordBuilder<NavLink>& r) {
  r.field("start", &NavLink::start);
  r.field("end", &NavLink::end);
  r.field("bidirectional", &NavLink::bidirectional);
  r.field("area", &NavLink::area);
}

void NavWalkable::reflect(TypeBuilder<NavWalkable>& t) {
  t.field("center", &NavWalkable::center);
  t.field("size", &NavWalkable::size);
  t.field("area", &NavWalkable::area);
  t.field("vertices", &NavWalkable::vertices);
  t.field("triangles", &NavWalkable::triangles);
}

void NavObstacle::reflect(TypeBuilder<NavObstacle>& t) {
  t.field("center", &NavObstacle::center);
  t.field("size", &NavObstacle::size);
}

void NavSettings::reflect(TypeBuilder<NavSettings>& t) {
  t.single();
  t.field("agentRadius", &NavSettings::agentRadius);
  t.field("agentHeight", &NavSettings::agentHeight);
  t.field("agentClimb", &NavSettings::agentClimb);
  t.field("agentSlope", &NavSettings::agentSlope);
  t.field("cellSize", &NavSettings::cellSize);
  t.field("cellHeight", &NavSettings::cellHeight);
  t.field("areaCosts", &NavSettings::areaCosts);
  t.field("links", &NavSettings::links);
}

// tileCells has no counterpart here and keeps its default of 1024. The links are not part of the
// result either; rebuild() passes them to the build separately.
NavBuildSettings NavSettings::buildSettings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.areaCosts = areaCosts;
  return s;
}

void NavAgent::reflect(TypeBuilder<NavAgent>& t) {
  t.single();
  t.field("speed", &NavAgent::speed);
  t.field("angularSpeed", &NavAgent::angularSpeed);
  t.field("acceleration", &NavAgent::acceleration);
  t.field("stoppingDistance", &NavAgent::stoppingDistance);
  t.field("autoBraking", &NavAgent::autoBraking);
  t.field("radius", &NavAgent::radius);
  t.field("height", &NavAgent::height);
  t.field("baseOffset", &NavAgent::baseOffset);
  t.field("areaMask", &NavAgent::areaMask);
  t.field("obstacleAvoidance", &NavAgent::obstacleAvoidance);
  t.field("avoidancePriority", &NavAgent::avoidancePriority);
  t.field("updateRotation", &NavAgent::updateRotation);
  // The state entries read plain members, not the motion object. All but destination_ and
  // isStopped_ are therefore only as fresh as the last pullState() or setVelocity().
  t.state("destination", &NavAgent::destination_);
  t.state("hasPath", &NavAgent::hasPath_);
  t.state("pathStatus", &NavAgent::pathStatus_);
  t.state("isStopped", &NavAgent::isStopped_);
  t.state("isOnOffMeshLink", &NavAgent::onLink_);
  t.state("velocity", &NavAgent::velocity_);
}

COGMARCH_REGISTER(NavWalkable)
COGMARCH_REGISTER(NavObstacle)
COGMARCH_REGISTER(NavSettings)
COGMARCH_REGISTER(NavAgent)

namespace {

// True when at least one axis is off by more than a thousandth of a millimetre, so rounding noise
// does not count as a move.
bool differs(Vec3 a, Vec3 b) { return glm::any(glm::greaterThan(glm::abs(a - b), Vec3(1e-6f))); }
// q and -q are the same rotation, hence the absolute value: a dot product of -1 means equal. Both
// quaternions must have unit length.
bool differs(Quat a, Quat b) { return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f; }

// The object's box collider, read through its reflection table so that navigation does
// not depend on the physics module being linked in or set up.
bool colliderBox(const SceneObject& obj, Vec3& center, Vec3& size) {
  Component* c = obj.getComponent("BoxCollider");
  if (!c) return false;
  const FieldInfo* fc = c->type().findField("center");
  const FieldInfo* fs = c->type().findField("size");
  // address() yields an untyped pointer, so the kinds are checked before the casts below. A
  // collider whose fields do not fit counts as no collider.
  if (!fc || !fs || fc->type->kind != ValueKind::Vec3 || fs->type->kind != ValueKind::Vec3) return false;
  void* self = static_cast<void*>(c);
  center = *static_cast<const Vec3*>(fc->address(self));
  size = *static_cast<const Vec3*>(fs->address(self));
  return true;
}

// One non-zero axis is enough to make the marker's own box count: a size of (4, 0, 4) is used as
// it stands. With a size of exactly zero the marker's own center is ignored too, and both values
// come from the collider.
bool boxOf(const SceneObject& obj, Vec3 ownCenter, Vec3 ownSize, Vec3& center, Vec3& size) {
  if (ownSize != Vec3(0.0f)) {
    center = ownCenter;
    size = ownSize;
    return true;
  }
  return colliderBox(obj, center, size);
}

// Reads the scene file's settings.navigation through NavSettings' own table, so both
// places accept exactly the same keys and values.
class SettingsContext : public RefContext {
public:
  explicit SettingsContext(Log& log) : log_(log) {}
  // The settings section is plain data, so a reference or asset in it is logged as an error and
  // nothing is queued for later.
  void deferObject(ObjectRef*, const Json&, const std::string& where) override { error(where, "takes no references"); }
  void deferComponent(ComponentHandle*, const TypeInfo*, const Json&, const std::string& where) override {
    error(where, "takes no references");
  }
  std::shared_ptr<Asset> findAsset(const std::string&, const Json&, const std::string& where) override {
    error(where, "takes no assets");
    return nullptr;
  }
  void error(const std::string& where, const std::string& message) override { log_.error(where + ": " + message); }

private:
  Log& log_;
};

// Problems are logged per key and reading goes on, so one bad key does not cost the others. Keys
// left out keep the values that `into` already has.
void readSettingsJson(const Json& j, NavSettings& into, Log& log, const std::string& scene) {
  SettingsContext ctx(log);
  const std::string base = scene + ": settings.navigation";
  if (!j.is_object()) {
    ctx.error(base, "expected an object");
    return;
  }
  const TypeInfo* info = typeInfoOf<NavSettings>();
  // address() is given the Component base here, just as in colliderBox(), so the upcast has to
  // come before the type is erased.
  void* self = static_cast<void*>(static_cast<Component*>(&into));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = info->findField(it.key());
    if (!f || f->readOnly) {
      ctx.error(base + "." + it.key(), "unknown key");
      continue;
    }
    f->type->fromJson(f->address(self), it.value(), ctx, base + "." + it.key());
  }
}

}  // namespace

// ---- NavAgent ------------------------------------------------------------------------

NavAgent::NavAgent() : motion_(std::make_unique<detail::AgentMotion>()) {}
NavAgent::~NavAgent() = default;

NavigationModule* NavAgent::nav() const { return engine().module<NavigationModule>(); }

// The flags are not cleared anywhere in these methods, so an agent gives each warning once in its
// lifetime, even across scene loads.
void NavAgent::warnOnce(bool& flag, const std::string& text) const {
  if (flag) return;
  flag = true;
  engine().log().warning("NavAgent on \"" + object().name() + "\": " + text, object().handle());
}

// The settings are public fields that can change without a call, so all of them are copied before
// the motion plans or steps. baseOffset is left out because it only matters when converting
// between object and mesh positions.
void NavAgent::pushSettings() {
  detail::AgentParams& p = motion_->params;
  p.speed = speed;
  p.angularSpeed = angularSpeed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.autoBraking = autoBraking;
  p.radius = radius;
  p.height = height;
  p.areaMask = areaMask;
  p.avoidance = obstacleAvoidance;
  p.avoidancePriority = avoidancePriority;
  p.updateRotation = updateRotation;
  motion_->stopped = isStopped_;
}

// Call this after anything that changes the motion, or snapshots show old values.
void NavAgent::pullState() {
  hasPath_ = motion_->hasPath();
  pathStatus_ = motion_->pathStatus();
  onLink_ = motion_->isOnLink();
  velocity_ = motion_->velocity;
}

void NavAgent::syncFromObject() {
  const SceneObject& obj = object();
  // An unchanged version means nobody has moved the object since the agent last read or wrote it,
  // so the motion's own position stands.
  if (obj.poseVersion() == seenPose_) return;
  seenPose_ = obj.poseVersion();
  motion_->rotation = obj.rotation();
  // The motion works at mesh height: an object at y = 1.0 with a baseOffset of 0.9 gives 0.1 here,
  // and writeToObject() adds the 0.9 back.
  motion_->follow(obj.position() - kUp * baseOffset);
}

void NavAgent::writeToObject() {
  SceneObject& obj = object();
  // Without a mesh or a place on it the motion has no position worth writing, so the object stays
  // where it was put.
  if (!motion_->mesh() || !motion_->isPlaced()) return;
  Vec3 p = motion_->position + kUp * baseOffset;
  Quat q = motion_->rotation;
  // A pose within the tolerance is not written. The version is still noted, so the next
  // syncFromObject() does not take the present pose for an outside move.
  if (differs(p, obj.position()) || differs(q, obj.rotation())) obj.setWorldPoseFromSubsystem(p, q, seenPose_);
  else seenPose_ = obj.poseVersion();
}

void NavAgent::onEnable() {
  if (NavigationModule* m = nav()) m->addAgent(this);
}

// The resets come before pullState() so that the reflected copies show them. The module may be
// absent, in which case there is no list to leave.
void NavAgent::onDisable() {
  motion_->resetPath();
  motion_->velocity = Vec3(0.0f);
  pullState();
  if (NavigationModule* m = nav()) m->removeAgent(this);
}

bool NavAgent::setDestination(Vec3 target) {
  // Stored before the checks, so destination() returns the last request even when it was refused.
  destination_ = target;
  NavigationModule* m = nav();
  if (!m) {
    warnOnce(warnedNoModule_, "this engine has no navigation module; the agent cannot move");
    return false;
  }
  if (!isActiveAndEnabled()) {
    warnOnce(warnedDisabled_, "setDestination on an agent that is not active and enabled is ignored");
    return false;
  }
  // Planning depends on the area mask and on where the agent stands, so both must be current
  // before the motion computes the path.
  pushSettings();
  syncFromObject();
  NavPathStatus s = motion_->setDestination(target);
  // Before the scene's mesh has been built a failure is to be expected, so no warning is spent on
  // it. bindAgent() plans again later if the motion still has a destination.
  if (s == NavPathStatus::Invalid && m->builtForScene()) {
    if (!m->hasMesh()) warnOnce(warnedNoMesh_, "there is no navigation mesh in this scene; paths are Invalid");
    else if (!motion_->isPlaced()) warnOnce(warnedOffMesh_, "its object is not on the navigation mesh; paths are Invalid");
  }
  pullState();
  // A Partial path counts as success; callers who need to reach the exact target must check
  // pathStatus().
  return s != NavPathStatus::Invalid;
}

Vec3 NavAgent::destination() const { return destination_; }

void NavAgent::resetPath() {
  motion_->resetPath();
  pullState();
}

// These getters ask the motion directly, so they are right in the middle of a frame as well, when
// the reflected copies may lag behind.
bool NavAgent::hasPath() const { return motion_->hasPath(); }
NavPathStatus NavAgent::pathStatus() const { return motion_->pathStatus(); }

float NavAgent::remainingDistance() const {
  const_cast<NavAgent*>(this)->syncFromObject();  // reads as of now, outside moves included
  return motion_->remainingDistance();
}

std::vector<Vec3> NavAgent::pathCorners() const {
  std::vector<Vec3> out;
  motion_->pathCorners(out);
  return out;
}

void NavAgent::setStopped(bool stopped) {
  isStopped_ = stopped;
  // Set directly as well as in isStopped_, so the halt does not wait for the next pushSettings().
  // Zeroing the velocity skips the braking phase.
  motion_->stopped = stopped;
  if (stopped) motion_->velocity = Vec3(0.0f);
  pullState();
}

bool NavAgent::warp(Vec3 position) {
  if (!motion_->mesh()) return false;
  pushSettings();
  if (!motion_->place(position)) return false;
  // Takes the object's present facing, so that writing the pose below moves the object without
  // turning it.
  motion_->rotation = object().rotation();
  motion_->velocity = Vec3(0.0f);
  // The old path began somewhere else. The outcome of planning again does not affect the return
  // value: true means only that the agent was placed.
  if (motion_->hasDestination()) motion_->setDestination(motion_->destination());
  writeToObject();
  pullState();
  return true;
}

Vec3 NavAgent::velocity() const { return motion_->velocity; }
void NavAgent::setVelocity(Vec3 v) {
  motion_->velocity = v;
  velocity_ = v;
}
Vec3 NavAgent::desiredVelocity() const { return motion_->desiredVelocity; }
bool NavAgent::isOnMesh() const { return motion_->mesh() && motion_->isPlaced(); }
bool NavAgent::isOnOffMeshLink() const { return motion_->isOnLink(); }

NavLinkData NavAgent::currentOffMeshLink() const {
  if (!motion_->isOnLink()) return {};
  return NavLinkData{true, motion_->linkStart(), motion_->linkEnd()};
}

// ---- NavigationModule --------------------------------------------------------------------

NavigationModule::NavigationModule(Engine& e) : engine_(e), stepper_(std::make_unique<detail::AgentStepper>()) {}
NavigationModule::~NavigationModule() = default;

// Clearing built_ keeps agents from warning about a missing mesh between scenes. They stay
// registered but are bound to null, and the next rebuild() binds them again.
void NavigationModule::sceneUnloading() {
  built_ = false;
  mesh_.reset();
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) a->motion_->bind(nullptr);
}

void NavigationModule::sceneLoaded() { rebuild(); }

void NavigationModule::rebuild() {
  detail::NavGeometry geo;
  Log& log = engine_.log();
  for (NavWalkable* w : engine_.findComponents<NavWalkable>()) {
    SceneObject& obj = w->object();
    // Own triangles take precedence over both the marker's box and the collider.
    if (!w->vertices.empty()) {
      geo.addTriangles(obj.localToWorld(), w->vertices, w->triangles, w->area);
      continue;
    }
    Vec3 c, s;
    if (!boxOf(obj, w->center, w->size, c, s)) {
      log.warning("NavWalkable on \"" + obj.name() + "\" has no size and no BoxCollider; it is left out", obj.handle());
      continue;
    }
    geo.addBox(obj.localToWorld(), c, s, w->area);
  }
  for (NavObstacle* o : engine_.findComponents<NavObstacle>()) {
    SceneObject& obj = o->object();
    Vec3 c, s;
    if (!boxOf(obj, o->center, o->size, c, s)) {
      log.warning("NavObstacle on \"" + obj.name() + "\" has no size and no BoxCollider; it is left out", obj.handle());
      continue;
    }
    geo.addObstacle(obj.localToWorld(), c, s);
  }

  // Exactly one source is used, with no merging: the first NavSettings component, else the scene
  // file's section, else the defaults in fromFile. A component therefore hides even those file
  // keys it does not set itself.
  NavSettings fromFile;
  const NavSettings* settings = &fromFile;
  const Json& sceneSettings = engine_.scenes().settings();
  std::vector<NavSettings*> found = engine_.findComponents<NavSettings>();
  if (!found.empty()) {
    settings = found.front();
    if (found.size() > 1)
      log.warning("more than one NavSettings in the scene; using the one on \"" + settings->object().name() + "\"");
    if (sceneSettings.contains("navigation"))
      log.warning("the scene has both settings.navigation and a NavSettings component; using the component");
  } else if (sceneSettings.contains("navigation")) {
    readSettingsJson(sceneSettings["navigation"], fromFile, log, engine_.scenes().currentName());
  }
  std::vector<NavLinkDesc> links;
  for (const NavLink& l : settings->links) links.push_back(l.desc());

  mesh_ = detail::NavMesh::build(geo, links, settings->buildSettings(), &stats_);
  for (const std::string& w : stats_.warnings) log.warning(w);
  for (const std::string& e : stats_.errors) log.error(e);
  // Set before the agents are bound, because bindAgent() warns about an agent off the mesh only
  // when this is true.
  built_ = true;
  // A scene without a mesh or any triangles sends no event, so scenes that do not use navigation
  // stay quiet.
  if (mesh_ || geo.triangleCount() > 0)
    engine_.events().emit("navigation", {{"polygons", stats_.polygons}, {"links", stats_.links}});
  // Given only when no build error has already explained the missing mesh.
  if (!mesh_ && geo.hasWalkable() && stats_.errors.empty()) log.warning("navigation: the walkable geometry gave no mesh (too small or too steep for the agent)");
  // The previous mesh is gone, so every agent needs the new pointer, a new place and a new path.
  for (auto& r : agents_)
    if (NavAgent* a = r.get()) bindAgent(*a);
}

void NavigationModule::addAgent(NavAgent* a) {
  Ref<NavAgent> r(a);
  // Adding an agent twice must not list it twice, or it would be stepped twice in a frame.
  if (std::find(agents_.begin(), agents_.end(), r) == agents_.end()) agents_.push_back(r);
  bindAgent(*a);
}

void NavigationModule::removeAgent(NavAgent* a) {
  Ref<NavAgent> r(a);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), r), agents_.end());
}

// Runs when an agent is enabled and after every build, with mesh_ possibly null. In that case only
// the settings and pose are taken over, and the next rebuild() does the placing.
void NavigationModule::bindAgent(NavAgent& a) {
  detail::AgentMotion& m = *a.motion_;
  a.pushSettings();
  m.bind(mesh_.get());
  SceneObject& obj = a.object();
  // The pose is read in full here, so its version is marked as seen and the next syncFromObject()
  // does not handle it again as a move.
  a.seenPose_ = obj.poseVersion();
  m.rotation = obj.rotation();
  m.position = obj.position() - kUp * a.baseOffset;
  if (mesh_) {
    if (!m.place(m.position)) {
      if (built_) a.warnOnce(a.warnedOffMesh_, "its object is not on the navigation mesh; paths are Invalid");
    } else if (m.hasDestination()) {
      // Planned anew towards the same target, since a path is only good for the mesh it was made
      // on.
      m.setDestination(m.destination());
    }
  }
  a.pullState();
}

void NavigationModule::afterFrameCalls() {
  // 1. Gather the agents that move this frame; pick up settings and outside moves.
  frameAgents_.clear();
  frameMotions_.clear();
  // References to destroyed agents are dropped first, so the loop below can use r.get() without a
  // null check.
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavAgent>& r) { return !r; }),
                agents_.end());
  for (auto& r : agents_) {
    NavAgent* a = r.get();
    if (!a->isActiveAndEnabled()) continue;
    a->pushSettings();
    a->syncFromObject();
    // syncFromObject() returns early when the pose is unchanged; the rotation is taken every frame
    // regardless, so turning goes on from what the object really has.
    a->motion_->rotation = a->object().rotation();
    frameAgents_.push_back(a);
    frameMotions_.push_back(a->motion_.get());
  }
  // 2. Move them together (avoidance needs all of them).
  if (mesh_) stepper_->step(frameMotions_, engine_.time().deltaTime);
  // 3. Write the results to the objects.
  for (NavAgent* a : frameAgents_) {
    a->writeToObject();
    a->pullState();
  }
}

NavigationModule& installNavigation(Engine& e) {
  if (NavigationModule* m = e.module<NavigationModule>()) return *m;
  return e.addModule(std::make_unique<NavigationModule>(e));
}

// Without a mesh this returns the default settings, not the ones the scene asked for.
NavBuildSettings NavigationModule::settings() const { return mesh_ ? mesh_->settings() : NavBuildSettings{}; }
int NavigationModule::polygonCount() const { return mesh_ ? mesh_->polygonCount() : 0; }
NavMeshTriangles NavigationModule::debugTriangles() const { return mesh_ ? mesh_->triangles() : NavMeshTriangles{}; }
std::vector<NavLinkDesc> NavigationModule::links() const { return mesh_ ? mesh_->links() : std::vector<NavLinkDesc>{}; }

NavPath NavigationModule::calculatePath(Vec3 from, Vec3 to, int areaMask) const {
  NavPath p;
  calculatePath(from, to, areaMask, p);
  return p;
}

bool NavigationModule::calculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& out) const {
  if (!mesh_) {
    // `out` may hold an earlier result, so both of its members are reset.
    out.status = NavPathStatus::Invalid;
    out.corners.clear();
    return false;
  }
  return mesh_->calculatePath(from, to, areaMask, out);
}

std::optional<NavHit> NavigationModule::samplePosition(Vec3 p, float maxDistance, int areaMask) const {
  return mesh_ ? mesh_->samplePosition(p, maxDistance, areaMask) : std::nullopt;
}

}  // namespace platform
