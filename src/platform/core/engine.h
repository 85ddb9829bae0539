#pragma once
// The engine: owns every scene object, the routine scheduler, time, the services (log,
// random, preferences, scenes, assets, events) and the subsystem modules, and runs the
// frame. The frame's phases are written once, in Engine::runFrame (engine.cpp).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"

namespace platform {

class Lifecycle;
class RoutineScheduler;
class SceneStore;
class AssetRegistry;
class Prefs;

struct Time {
  double time = 0;             // game time in seconds (scaled)
  double unscaledTime = 0;
  float deltaTime = 0;         // this frame's scaled time; the step inside physics-step calls
  float unscaledDeltaTime = 0;
  float timeScale = 1;         // 0 freezes game time, waits in seconds and physics
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // measured frame time is clamped to this
  double fixedTime = 0;        // game time reached by the physics steps
  int64_t frameCount = 0;      // frames begun since the engine started
  bool inPhysicsStep = false;
};

// Layers 0..31 with names; "Default" is 0.
class Layers {
public:
  Layers();
  const std::string& name(int layer) const;   // "" for an unnamed or invalid layer
  int fromName(std::string_view name) const;  // -1 when no layer has that name
  void setName(int layer, std::string name);
  uint32_t mask(std::initializer_list<std::string_view> names) const;

private:
  std::array<std::string, 32> names_;
};

// A subsystem (physics, navigation, animation, audio, input, GUI, rendering) plugs into the
// frame through these calls. Modules run in `order()` within each phase.
class Module {
public:
  virtual ~Module() = default;
  virtual int order() const { return 0; }
  virtual void frameBegin() {}           // phase 3: sample input
  virtual void beforePhysicsStep() {}    // phase 4, before the physics-step calls
  virtual void physicsStep(float dt) {}  // phase 4, after them: simulate and notify
  virtual void afterFrameCalls() {}      // phase 5, after routines: agents, animation
  virtual void render() {}               // phase 6
  virtual void guiPass() {}              // phase 7
  virtual void frameEnd() {}             // phase 8, before destructions
  virtual void sceneUnloading() {}       // the old scene is about to go
  virtual void sceneLoaded() {}          // the new scene's objects exist and were created
};

struct EngineConfig {
  std::string contentDir;     // scene files, project settings, assets
  std::string prefsPath;      // empty: an in-memory store (tests)
  uint64_t seed = 12345;
  int screenWidth = 1280;
  int screenHeight = 720;
  bool headless = true;
};

// The phases of Engine::runFrame, as a frame profile reports them. Notifications are the
// trigger and collision calls inside the physics steps; Physics is the rest of the steps.
enum class FramePhase : uint8_t {
  SceneLoad, Input, Physics, Notifications, Starts, FrameCalls, Routines, AgentsAnimation, AfterFrame,
  Render, Gui, EndOfFrame, Count
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::Count);
const char* framePhaseName(FramePhase p);  // the key used in profile files, e.g. "frame_calls"

// Seconds of wall-clock time per phase of the last frame run while the profile was attached.
struct FrameProfile {
  std::array<double, kFramePhaseCount> seconds{};
  // Counts this thread's processor time instead (benchmarks on a shared machine, where
  // waiting for a core would otherwise show up in whatever phase it struck).
  bool threadTime = false;
  double total() const;
  double now() const;  // seconds on this profile's clock, for modules that time a part of a phase
};

class Engine {
public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }

  // ---- services ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  EventStream& events() { return events_; }
  Layers& layers() { return layers_; }
  RoutineScheduler& routines() { return *routines_; }
  SceneStore& scenes() { return *scenes_; }
  AssetRegistry& assets() { return *assets_; }
  Prefs& prefs() { return *prefs_; }

  // ---- modules ----
  template <class M>
  M* module() const {
    auto it = moduleIndex_.find(std::type_index(typeid(M)));
    return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
  }
  template <class M>
  M& addModule(std::unique_ptr<M> m) {
    M& ref = *m;
    moduleIndex_[std::type_index(typeid(M))] = m.get();
    addModuleErased(std::move(m));
    return ref;
  }

  // ---- objects ----
  // A new empty object, active, at the origin (under `parent` if given).
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr, Storage storage = Storage::Scene);
  // Destroyed at the end of this frame, or `delay` seconds from now (the earliest request
  // wins). Destroying an absent object does nothing.
  void destroy(SceneObject* obj, double delay = 0);
  void destroy(ObjectRef obj, double delay = 0) { destroy(obj.get(), delay); }
  void destroyNow(SceneObject* obj);
  // Copy of `original` (a template or a live object) with all its components and
  // children, named "<name>(Clone)", references into the copied tree remapped.
  SceneObject* spawn(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  SceneObject* spawn(const SceneObject& original, SceneObject* parent = nullptr);
  // Builds a stored template (outside any scene) by copying a live object tree.
  SceneObject* makeTemplate(const SceneObject& original);

  // Finding: active objects of the current scene and the kept ones, in scene order.
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findTemplate(std::string_view name) const;
  Component* findComponent(const TypeInfo& type) const;
  std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* findComponent() const {
    return static_cast<T*>(findComponent(*typeInfoOf<T>()));
  }
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : findComponents(*typeInfoOf<T>(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  const std::vector<SceneObject*>& sceneRoots() const { return sceneRoots_; }
  const std::vector<SceneObject*>& persistentRoots() const { return persistentRoots_; }
  const std::vector<SceneObject*>& templateRoots() const { return templateRoots_; }
  // Every live object in scene order (current scene, then kept ones); for snapshots.
  std::vector<SceneObject*> allObjects(bool includeTemplates = false) const;

  // ---- the frame ----
  // Runs one frame. `measuredSeconds` is the frame's real duration (headless: the fixed step).
  void runFrame(float measuredSeconds);
  void runFrames(int frames, float step = 1.0f / 60.0f);
  void runSeconds(double seconds, float step = 1.0f / 60.0f);  // until game time has advanced
  void requestQuit() { quitRequested_ = true; }
  // Attaches a profile that every later frame fills (nullptr detaches); the caller keeps it
  // alive. Costs one pointer test per phase while detached.
  void setFrameProfile(FrameProfile* p) { profile_ = p; }
  FrameProfile* frameProfile() const { return profile_; }
  bool quitRequested() const { return quitRequested_; }

  // Calls `fn` on every component that overrides `moment`, active and enabled, in creation
  // order. Modules use it for their own moments (the GUI pass, render hooks).
  template <class Fn>
  void forEachWithMoment(uint32_t moment, Fn&& fn);

  // ---- checks ----
  // Every inconsistency found in the handle tables, the objects' and components' lifecycle
  // flags, the start queue and the dispatch lists; empty when all is well. Between frames
  // only (mid-frame, destroyed components legitimately wait for the end of the frame).
  // Linear in the number of objects, components and handle slots.
  std::vector<std::string> validate() const;
  // Runs validate() after every frame and hands any problems to `report`; an empty function
  // stops it. The tests' fixtures turn it on.
  void validateEveryFrame(std::function<void(const std::vector<std::string>&)> report) {
    frameCheck_ = std::move(report);
  }

  // Internals used by SceneObject, Component, the notification dispatchers and the scene store.
  Lifecycle& lifecycle() { return *lifecycle_; }
  void queueRemoval(Component* c);
  void destroyAllInStorage(Storage s);
  uint64_t nextSequence() { return ++sequence_; }
  void notifySceneUnloading();
  void notifySceneLoaded();  // modules first, then every live component

private:
  friend class Lifecycle;
  struct CopyMaps;
  void addModuleErased(std::unique_ptr<Module> m);
  void dispatchChanged() { dispatchDirty_ = true; }
  void bury(std::unique_ptr<Component> c);
  void bury(std::unique_ptr<SceneObject> o);
  void attachRoot(SceneObject* o);
  void detachRoot(SceneObject* o);
  std::unique_ptr<SceneObject> releaseObject(SceneObject* o);
  SceneObject* copyTree(const SceneObject& from, SceneObject* parent, CopyMaps& maps);
  void rebuildDispatch();
  template <class Fn>
  void callEach(const std::vector<Component*>& list, Fn&& fn);
  void physicsSteps();
  void endOfFrame();
  void validateDispatch(std::vector<std::string>& problems) const;

  EngineConfig config_;
  Time time_;
  Log log_;
  Random random_;
  EventStream events_;
  Layers layers_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Lifecycle> lifecycle_;
  std::unique_ptr<SceneStore> scenes_;
  std::unique_ptr<AssetRegistry> assets_;
  std::unique_ptr<Prefs> prefs_;

  std::vector<std::unique_ptr<Module>> modules_;
  std::unordered_map<std::type_index, Module*> moduleIndex_;

  std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> sceneRoots_, persistentRoots_, templateRoots_;
  std::vector<Component*> components_;  // creation order; compacted at end of frame
  std::vector<Component*> pendingRemovals_;
  std::vector<ObjectRef> pendingDestroys_;
  std::map<std::pair<double, uint64_t>, ObjectRef> delayedDestroys_;
  std::vector<std::unique_ptr<Component>> buriedComponents_;
  std::vector<std::unique_ptr<SceneObject>> buriedObjects_;

  bool dispatchDirty_ = true;
  int dispatchWalks_ = 0;  // frame-call lists being walked right now: no rebuild meanwhile
  std::vector<Component*> everyFrameList_, afterFrameList_, physicsStepList_;
  std::unordered_map<uint32_t, std::vector<Component*>> momentLists_;
  uint64_t sequence_ = 0;
  double frameTime_ = 0;   // this frame's time and step, for starts that run inside a physics step
  float frameDelta_ = 0;
  bool quitRequested_ = false;
  std::function<void(const std::vector<std::string>&)> frameCheck_;
  FrameProfile* profile_ = nullptr;
};

template <class Fn>
void Engine::forEachWithMoment(uint32_t moment, Fn&& fn) {
  // Called from a frame call, the lists stay as they are until that walk ends: the copy
  // below makes a stale list safe (destroyed components are only freed at the end of the
  // frame), a rebuild under the walk would not be.
  if (dispatchDirty_ && dispatchWalks_ == 0) rebuildDispatch();
  auto it = momentLists_.find(moment);
  if (it == momentLists_.end()) return;
  // A copy: handlers may add or switch components while we walk.
  std::vector<Component*> list = it->second;
  for (Component* c : list)
    if (!c->isDestroyed() && c->isActiveAndEnabled()) fn(*c);
}

}  // namespace platform
