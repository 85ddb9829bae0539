/*
 * Runs a game world frame by frame and owns what lives in it: objects, modules and services.
 * runFrame drives the phases in a fixed order, and endOfFrame closes each frame by carrying out
 * queued destructions. Destruction has two stages: objects and components are first buried, still
 * readable through raw pointers in the dispatch lists, and endOfFrame frees them once those lists
 * are rebuilt. The dispatch lists are caches drawn from components_, guarded by a dirty flag and a
 * count of running walks. Copies are built in template storage, have their references remapped,
 * and only then enter the world.
 */
#include "platform/core/engine.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/lifecycle.h"
#include "platform/core/routine_scheduler.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_store.h"

namespace platform {

// ---- layers ----

Layers::Layers() {
  // Only the default layer is named here; a project names its own in project.json.
  names_[0] = "Default";
}

// Returns a reference, so an invalid layer needs a string that outlives the call: the static empty
// one.
const std::string& Layers::name(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < 32 ? names_[static_cast<size_t>(layer)] : none;
}

int Layers::fromName(std::string_view n) const {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first
  // unnamed layer.
  if (n.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<size_t>(i)] == n) return i;
  return -1;
}

void Layers::setName(int layer, std::string n) {
  if (layer >= 0 && layer < 32) names_[static_cast<size_t>(layer)] = std::move(n);
}

uint32_t Layers::mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  // Names that match no layer are skipped, so {"Default", "Nope"} gives mask 1 when no layer is
  // called "Nope". The shift is unsigned because layer 31 uses the top bit.
  for (auto n : names)
    if (int l = fromName(n); l >= 0) m |= 1u << l;
  return m;
}

// ---- engine ----

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  routines_ = std::make_unique<RoutineScheduler>(*this);
  lifecycle_ = std::make_unique<Lifecycle>(*this);
  assets_ = std::make_unique<AssetRegistry>(*this);
  prefs_ = std::make_unique<Prefs>(config_.prefsPath, &log_);
  scenes_ = std::make_unique<SceneStore>(*this);
  events_.clock = [this] { return std::make_pair(time_.time, time_.frameCount); };
  log_.addSink([this](const LogLine& l) {
    nlohmann::json j{{"level", logLevelName(l.level)}, {"text", l.text}};
    if (SceneObject* o = l.context.get()) j["context"] = o->name();
    events_.emit("log", std::move(j));
  });
  // The key "*" stands for the whole store being cleared; its value is not reported.
  prefs_->onWrite = [this](const std::string& key, int value) {
    if (key == "*") events_.emit("pref", {{"op", "deleteAll"}});
    else events_.emit("pref", {{"op", "set"}, {"key", key}, {"value", value}});
  };
  // Loading comes last, so that the services exist and the log and preference hooks are already in
  // place while the project loads.
  if (!config_.contentDir.empty()) scenes_->loadProject(config_.contentDir);
}

Engine::~Engine() {
  // Tear down in an order where every handler still finds the engine whole.
  destroyAllInStorage(Storage::Scene);
  destroyAllInStorage(Storage::Persistent);
  destroyAllInStorage(Storage::Template);
  // The teardowns above go through lifecycle_ and may bury what they destroy, so the buried lists
  // are emptied after them, and the modules, lifecycle and routines go later still.
  buriedComponents_.clear();
  buriedObjects_.clear();
  objects_.clear();
  modules_.clear();
  lifecycle_.reset();
  routines_.reset();
}

// The stable sort keeps modules of equal order() in the sequence they were added. Sorting moves
// only the owning pointers, so the reference addModule returns and the pointers in moduleIndex_
// stay valid.
void Engine::addModuleErased(std::unique_ptr<Module> m) {
  modules_.push_back(std::move(m));
  std::stable_sort(modules_.begin(), modules_.end(), [](auto& a, auto& b) { return a->order() < b->order(); });
}

SceneObject* Engine::createObject(std::string name, SceneObject* parent, Storage storage) {
  return lifecycle_->createObject(std::move(name), parent, storage);
}

void Engine::attachRoot(SceneObject* o) {
  switch (o->storage()) {
    case Storage::Scene: sceneRoots_.push_back(o); break;
    case Storage::Persistent: persistentRoots_.push_back(o); break;
    case Storage::Template: templateRoots_.push_back(o); break;
  }
}

// Looks through all three lists instead of trusting o->storage(). The test of the last entry
// spares the search when roots are removed from the end, as destroyAllInStorage does. An object
// that is no root is ignored.
void Engine::detachRoot(SceneObject* o) {
  for (auto* list : {&sceneRoots_, &persistentRoots_, &templateRoots_}) {
    if (!list->empty() && list->back() == o) {
      list->pop_back();
      return;
    }
    auto it = std::find(list->begin(), list->end(), o);
    if (it != list->end()) {
      list->erase(it);
      return;
    }
  }
}

// Hands ownership to the caller. The pointer is moved out before the entry is erased, so the
// object survives the erase; an object not in the map gives null.
std::unique_ptr<SceneObject> Engine::releaseObject(SceneObject* o) {
  auto it = objects_.find(o);
  if (it == objects_.end()) return nullptr;
  auto p = std::move(it->second);
  objects_.erase(it);
  return p;
}

void Engine::queueRemoval(Component* c) { pendingRemovals_.push_back(c); }

// The dispatch lists may still point at this component, so it is kept in memory and the lists are
// marked stale.
void Engine::bury(std::unique_ptr<Component> c) {
  dispatchDirty_ = true;
  buriedComponents_.push_back(std::move(c));
}

void Engine::bury(std::unique_ptr<SceneObject> o) { buriedObjects_.push_back(std::move(o)); }

// Delayed requests are keyed by due time in scaled game time, then by sequence number, which keeps
// two requests for the same instant apart and in call order. At time 2.0 a delay of 0.5 files the
// object under 2.5. Holding an ObjectRef lets a request outlive its object: destroyNow ignores the
// null it then yields.
void Engine::destroy(SceneObject* obj, double delay) {
  if (!obj || obj->isDestroyed()) return;
  if (delay <= 0) pendingDestroys_.push_back(ObjectRef(obj));
  else delayedDestroys_.emplace(std::make_pair(time_.time + delay, nextSequence()), ObjectRef(obj));
}

void Engine::destroyNow(SceneObject* obj) {
  if (obj) lifecycle_->destroyTree(*obj);
}

// The list is read afresh on each turn, so roots that handlers add to it during the teardown are
// destroyed too.
void Engine::destroyAllInStorage(Storage s) {
  auto& list = s == Storage::Scene ? sceneRoots_ : s == Storage::Persistent ? persistentRoots_ : templateRoots_;
  // Last first: each root then leaves the end of the list, which keeps a big scene's
  // teardown linear.
  while (!list.empty()) {
    SceneObject* r = list.back();
    destroyNow(r);
    if (!list.empty() && list.back() == r) list.pop_back();  // never left in the list
  }
}

// ---- copies ----

struct Engine::CopyMaps {
  // Both maps lead from an original to its copy. copyTree fills them and remapTree reads them.
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

// Built in template storage, where no moment runs; spawning then moves it into the world.
SceneObject* Engine::copyTree(const SceneObject& from, SceneObject* parent, CopyMaps& maps) {
  SceneObject* to = createObject(from.name(), parent, Storage::Template);
  to->copyBasicsFrom(from);
  maps.objects[&from] = to;
  for (auto& c : from.components()) {
    // A destroyed component can still sit in the list until it is freed; it must not come back to
    // life in the copy.
    if (c->isDestroyed()) continue;
    Component* nc = to->addComponent(c->type());
    if (!nc) continue;
    lifecycle_->presetEnabled(*nc, c->enabled());
    // This copies values as they are, so references still point into the original tree. They can
    // name objects not copied yet, which is why remapping waits until the whole tree exists.
    for (auto& f : c->type().fields)
      if (!f.readOnly) f.type->copy(f.address(nc), f.address(const_cast<Component*>(c.get())));
    maps.components[c.get()] = nc;
  }
  for (auto* ch : from.children()) copyTree(*ch, to, maps);
  return to;
}

namespace {
// A template because Engine::CopyMaps is private and cannot be named here. References to something
// inside the copied tree are switched to its copy, and others stay: if A refers to its child B and
// to an outside object C, the copy of A refers to the copy of B and to the same C. A null
// reference finds no entry and stays null.
template <class Maps>
void remapTree(Maps& maps) {
  RefRemap remap;
  remap.object = [&](ObjectRef r) {
    auto it = maps.objects.find(r.get());
    return it == maps.objects.end() ? r : ObjectRef(it->second);
  };
  remap.component = [&](ComponentHandle h) {
    auto it = maps.components.find(h.get());
    return it == maps.components.end() ? h : ComponentHandle(it->second);
  };
  for (auto& [from, to] : maps.components)
    for (auto& f : to->type().fields)
      if (!f.readOnly) f.type->remap(f.address(to), remap);
}
}  // namespace

// The copy stays in template storage under the original's name, which is how findTemplate finds
// it.
SceneObject* Engine::makeTemplate(const SceneObject& original) {
  CopyMaps maps;
  SceneObject* root = copyTree(original, nullptr, maps);
  remapTree(maps);
  return root;
}

SceneObject* Engine::spawn(const SceneObject& original, SceneObject* parent) {
  return spawn(original, original.position(), original.rotation(), parent);
}

SceneObject* Engine::spawn(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
  if (original.isDestroyed()) return nullptr;
  CopyMaps maps;
  // The parent is withheld here and given to spawnIntoWorld, so the tree is complete, remapped and
  // renamed before it joins the world. The suffix is added each time: spawning from "Crate(Clone)"
  // gives "Crate(Clone)(Clone)".
  SceneObject* root = copyTree(original, nullptr, maps);
  remapTree(maps);
  root->setName(original.name() + "(Clone)");
  lifecycle_->spawnIntoWorld(*root, parent, position, rotation);
  return root;
}

// ---- finding ----

namespace {
// Visits each parent before its children and skips the whole subtree of an inactive object. The
// walk stops as soon as `fn` returns true, and the result tells whether it did.
template <class Fn>
bool walkActive(const std::vector<SceneObject*>& roots, Fn&& fn) {
  std::function<bool(SceneObject*)> visit = [&](SceneObject* o) {
    if (!o->activeInHierarchy()) return false;
    if (fn(o)) return true;
    for (auto* c : o->children())
      if (visit(c)) return true;
    return false;
  };
  for (auto* r : roots)
    if (visit(r)) return true;
  return false;
}
}  // namespace

SceneObject* Engine::find(std::string_view name) const {
  SceneObject* found = nullptr;
  auto fn = [&](SceneObject* o) {
    if (o->name() == name) found = o;
    return found != nullptr;
  };
  // Kept objects are searched only when the current scene has no match, so a scene object wins
  // over a kept one of the same name.
  if (!walkActive(sceneRoots_, fn)) walkActive(persistentRoots_, fn);
  return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  auto fn = [&](SceneObject* o) {
    if (o->tag() == tag) found = o;
    return found != nullptr;
  };
  if (!walkActive(sceneRoots_, fn)) walkActive(persistentRoots_, fn);
  return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto fn = [&](SceneObject* o) {
    if (o->tag() == tag) out.push_back(o);
    // Returning false keeps the walk going, so every match is collected.
    return false;
  };
  walkActive(sceneRoots_, fn);
  walkActive(persistentRoots_, fn);
  return out;
}

// Compares only the roots of templates, not their children, and ignores whether they are active.
SceneObject* Engine::findTemplate(std::string_view name) const {
  for (auto* t : templateRoots_)
    if (t->name() == name) return t;
  return nullptr;
}

Component* Engine::findComponent(const TypeInfo& type) const {
  Component* found = nullptr;
  auto fn = [&](SceneObject* o) {
    for (auto& c : o->components())
      if (!c->isDestroyed() && c->enabled() && c->type().isA(&type)) {
        found = c.get();
        return true;
      }
    return false;
  };
  if (!walkActive(sceneRoots_, fn)) walkActive(persistentRoots_, fn);
  return found;
}

// Has its own walk because walkActive would skip inactive subtrees, which `includeInactive` must
// enter. That flag also admits disabled components; destroyed ones and templates are left out in
// either case.
std::vector<Component*> Engine::findComponents(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> out;
  std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    for (auto& c : o->components())
      if (!c->isDestroyed() && c->type().isA(&type) && (includeInactive || c->enabled())) out.push_back(c.get());
    for (auto* ch : o->children()) visit(ch);
  };
  for (auto* r : sceneRoots_) visit(r);
  for (auto* r : persistentRoots_) visit(r);
  return out;
}

std::vector<SceneObject*> Engine::allObjects(bool includeTemplates) const {
  std::vector<SceneObject*> out;
  std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
    out.push_back(o);
    for (auto* c : o->children()) visit(c);
  };
  for (auto* r : sceneRoots_) visit(r);
  for (auto* r : persistentRoots_) visit(r);
  if (includeTemplates)
    for (auto* r : templateRoots_) visit(r);
  return out;
}

// ---- the frame ----

void Engine::rebuildDispatch() {
  // Clearing a list while callEach steps through it would pull the entries from under the walk.
  COGMARCH_ASSERT(dispatchWalks_ == 0, "dispatch lists are rebuilt only between walks of them");
  everyFrameList_.clear();
  afterFrameList_.clear();
  physicsStepList_.clear();
  momentLists_.clear();
  momentLists_[kMomentGuiPass];
  momentLists_[kMomentCameraImage];
  momentLists_[kMomentBeforeRender];
  // Going through components_ gives each list creation order. Inactive and disabled components are
  // listed too, since callers test that at call time; switching one on or off therefore needs no
  // rebuild. A component enters one list for each moment its type has.
  for (Component* c : components_) {
    if (c->isDestroyed()) continue;
    uint32_t m = c->type().moments;
    if (m & kMomentEveryFrame) everyFrameList_.push_back(c);
    if (m & kMomentAfterFrame) afterFrameList_.push_back(c);
    if (m & kMomentPhysicsStep) physicsStepList_.push_back(c);
    if (m & kMomentGuiPass) momentLists_[kMomentGuiPass].push_back(c);
    if (m & kMomentCameraImage) momentLists_[kMomentCameraImage].push_back(c);
    if (m & kMomentBeforeRender) momentLists_[kMomentBeforeRender].push_back(c);
  }
  dispatchDirty_ = false;
}

// Calls `fn` on each component of `list` that is live, active, enabled and started. The list
// is walked by index over its size at the start: components added meanwhile wait a frame.
// Nothing rebuilds the list during the walk (rebuilds happen only between phases), and
// destroyed components stay in memory until the end of the frame.
template <class Fn>
void Engine::callEach(const std::vector<Component*>& list, Fn&& fn) {
  // While this count is above zero, forEachWithMoment uses the lists as they are instead of
  // rebuilding them.
  ++dispatchWalks_;
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (c->isActiveAndEnabled() && c->isStarted()) fn(c);
  }
  --dispatchWalks_;
}

void Engine::physicsSteps() {
  // During the steps time_ shows the step's own time and length, so the frame's values are saved
  // here and put back after the loop.
  const double frameTime = time_.time;
  const float frameDelta = time_.deltaTime;
  // Runs as many whole steps as fit and leaves the rest for later frames. With fixedTime 0, a step
  // of 0.02 and frame time 0.05, steps end at 0.02 and 0.04, and 0.01 s is carried over. The small
  // tolerance keeps rounding from putting off a step that is just due.
  while (time_.fixedTime + time_.fixedDeltaTime <= frameTime + 1e-7) {
    time_.inPhysicsStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.time = time_.fixedTime + time_.fixedDeltaTime;
    for (auto& m : modules_) m->beforePhysicsStep();
    // Checked in every step, because modules or an earlier step may have added or destroyed
    // components.
    if (dispatchDirty_) rebuildDispatch();
    callEach(physicsStepList_, [](Component* c) { c->everyPhysicsStep(); });
    for (auto& m : modules_) m->physicsStep(time_.fixedDeltaTime);
    routines_->resumePhysicsWaits();
    // Advanced last, so during a step fixedTime still shows where the step began while time shows
    // where it ends.
    time_.fixedTime += time_.fixedDeltaTime;
  }
  time_.inPhysicsStep = false;
  time_.time = frameTime;
  time_.deltaTime = frameDelta;
}

// The names stand in the order of FramePhase, so a new phase needs its name at the same position.
// FramePhase::Count is not a valid argument.
const char* framePhaseName(FramePhase p) {
  static constexpr const char* kNames[kFramePhaseCount] = {
      "scene_load", "input",    "physics",          "notifications", "starts", "frame_calls",
      "routines",   "agents_animation", "after_frame", "render",    "gui",    "end_of_frame"};
  return kNames[static_cast<size_t>(p)];
}

// Only differences between two readings mean anything. With threadTime both must be taken on the
// same thread, since each thread has its own processor clock.
double FrameProfile::now() const {
  if (threadTime) {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The sum counts no time twice because runFrame takes the notifications out of the physics phase:
// 5 ms of steps with 2 ms of notifications are kept as 3 and 2.
double FrameProfile::total() const {
  double t = 0;
  for (double s : seconds) t += s;
  return t;
}

namespace {
// Charges the time since the previous mark to a phase; does nothing without a profile.
class PhaseClock {
public:
  explicit PhaseClock(FrameProfile* p) : profile_(p) {
    if (profile_) {
      // Cleared at the start of the frame, before modules add their own share to a phase.
      profile_->seconds.fill(0.0);
      last_ = profile_->now();
    }
  }
  void mark(FramePhase phase) {
    if (!profile_) return;
    const double t = profile_->now();
    profile_->seconds[static_cast<size_t>(phase)] += t - last_;
    last_ = t;
  }

private:
  FrameProfile* profile_;
  double last_ = 0;
};
}  // namespace

void Engine::runFrame(float measuredSeconds) {
  // Starts due run in phase 5. A notification that is about to reach a component whose
  // start is still due (pointer events in 3, volumes and contacts in 4, controller hits,
  // visibility in 6) runs that start first: see lifecycle.h.

  PhaseClock clock(profile_);
  // 1. A background load that finished replaces the scene; its waiters resume.
  scenes_->applyBackgroundLoads();
  routines_->resumeSceneLoads();
  clock.mark(FramePhase::SceneLoad);

  // 2. Time: measured (or fixed) frame time, clamped, times the time scale.
  ++time_.frameCount;
  // A hitch of 2 s counts as a third of a second and a negative measurement as 0. With the default
  // settings this also bounds the catch-up work to 17 physics steps a frame.
  time_.unscaledDeltaTime = std::clamp(measuredSeconds, 0.0f, time_.maximumDeltaTime);
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  frameTime_ = time_.time;
  frameDelta_ = time_.deltaTime;

  // 3. Input is sampled; its edges hold for the whole frame. Pointer events go out.
  for (auto& m : modules_) m->frameBegin();
  clock.mark(FramePhase::Input);

  // 4. Physics steps of 0.02 s while game time is due, each: physics-step calls, simulation,
  //    volume and contact notifications, routines waiting for the step.
  physicsSteps();
  clock.mark(FramePhase::Physics);
  // The physics module charged its notifications separately, from inside the steps.
  if (profile_) profile_->seconds[static_cast<size_t>(FramePhase::Physics)] -=
      profile_->seconds[static_cast<size_t>(FramePhase::Notifications)];

  // 5. Starts due, frame calls, routines, agents and animation, after-frame calls.
  lifecycle_->runPendingStarts();
  clock.mark(FramePhase::Starts);
  // Starts and earlier phases may have created or destroyed components, so stale lists are renewed
  // before the walk; the same holds before the after-frame calls.
  if (dispatchDirty_) rebuildDispatch();
  callEach(everyFrameList_, [](Component* c) { c->everyFrame(); });
  clock.mark(FramePhase::FrameCalls);
  routines_->resumeFrameWaits();
  clock.mark(FramePhase::Routines);
  for (auto& m : modules_) m->afterFrameCalls();
  clock.mark(FramePhase::AgentsAnimation);
  if (dispatchDirty_) rebuildDispatch();
  callEach(afterFrameList_, [](Component* c) { c->afterFrame(); });
  clock.mark(FramePhase::AfterFrame);

  // 6. Rendering, per camera.
  for (auto& m : modules_) m->render();
  clock.mark(FramePhase::Render);

  // 7. The GUI pass.
  for (auto& m : modules_) m->guiPass();
  clock.mark(FramePhase::Gui);

  // 8. End of frame.
  endOfFrame();
  clock.mark(FramePhase::EndOfFrame);

  // Checked after endOfFrame, when destroyed components have been freed and no longer count as
  // inconsistencies.
  if (frameCheck_)
    if (std::vector<std::string> problems = validate(); !problems.empty()) frameCheck_(problems);
}

void Engine::endOfFrame() {
  routines_->resumeEndOfFrame();
  for (auto& m : modules_) m->frameEnd();

  // Destructions: delayed ones that are due, then this frame's requests, then removals.
  while (!delayedDestroys_.empty() && delayedDestroys_.begin()->first.first <= time_.time + 1e-7) {
    // The entry is taken out before the object is destroyed, because handlers may file new delayed
    // requests in the same map.
    ObjectRef r = delayedDestroys_.begin()->second;
    delayedDestroys_.erase(delayedDestroys_.begin());
    destroyNow(r.get());
  }
  // Swapping first gives handlers an empty list to add to: what they request during these
  // destructions waits for the end of the next frame.
  std::vector<ObjectRef> destroys;
  destroys.swap(pendingDestroys_);
  for (auto& r : destroys) destroyNow(r.get());
  std::vector<Component*> removals;
  removals.swap(pendingRemovals_);
  // A component may already have gone with its object in the destructions above.
  for (Component* c : removals)
    if (!c->isDestroyed()) c->object().removeComponentNow(c);

  // Placed before the freeing below, so whatever the load buries is released in this same frame.
  scenes_->applyImmediateLoad();

  // Free what was destroyed; nothing refers to it any more but the lists cleaned here.
  if (!buriedComponents_.empty() || !buriedObjects_.empty()) {
    // The order matters from here on: isDestroyed() reads the components themselves, so the
    // pointers to them are dropped and the dispatch lists rebuilt while their memory is still
    // there.
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->isDestroyed(); }),
                      components_.end());
    lifecycle_->forgetDestroyed();
    dispatchDirty_ = true;
    rebuildDispatch();
    buriedComponents_.clear();
    buriedObjects_.clear();
  }
}

void Engine::notifySceneUnloading() {
  for (auto& m : modules_) m->sceneUnloading();
}

void Engine::notifySceneLoaded() {
  for (auto& m : modules_) m->sceneLoaded();
  // Handles are gathered first because onSceneLoaded may create or destroy objects. One destroyed
  // meanwhile is passed over, and components added meanwhile are not called. Activity is tested
  // just before each call, but whether the component is enabled is not.
  std::vector<ComponentHandle> all;
  for (SceneObject* o : allObjects())
    for (auto& c : o->components())
      if (!c->isDestroyed()) all.push_back(ComponentHandle(c.get()));
  for (auto& h : all)
    if (Component* c = h.get(); c && c->object().activeInHierarchy()) c->onSceneLoaded();
}

// A quit request lets the current frame finish and prevents the next one.
void Engine::runFrames(int frames, float step) {
  for (int i = 0; i < frames && !quitRequested_; ++i) runFrame(step);
}

// From time 0, one second at the default step takes 60 frames. Steps are clamped by runFrame, so a
// step of 0.5 s advances a third of a second and one second takes three frames, not two.
void Engine::runSeconds(double seconds, float step) {
  // While the time scale is 0 game time stands still: count real time instead.
  const bool scaled = time_.timeScale > 0;
  const double end = (scaled ? time_.time : time_.unscaledTime) + seconds;
  // The clock is chosen once, before the loop. The guard ends the run if that clock stops
  // advancing, for instance when the time scale drops to 0 on the way.
  for (int guard = 0; guard < 10000000 && !quitRequested_; ++guard) {
    if ((scaled ? time_.time : time_.unscaledTime) + 1e-9 >= end) break;
    runFrame(step);
  }
}

}  // namespace platform
