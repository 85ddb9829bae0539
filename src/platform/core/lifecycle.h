#pragma once
// The lifecycle of scene objects and components: every change of an object's place
// (hierarchy, storage), of its activation, and of a component's flags goes through here, so
// each rule below is written once. SceneObject, Component, Engine and the scene store call
// it, the notification dispatchers call startIfDue; nothing else writes those flags.
//
// The rules:
//   Creation   onCreate runs once, the first time the component is on an active object:
//              inside addComponent when the object is active, otherwise inside the call
//              that first activates the object (setActive, setParent, spawn, scene load).
//   Enable     onEnable runs right after onCreate when the component is enabled, and
//              whenever it becomes enabled on an active object again; onDisable whenever it
//              stops being so (switched off, object deactivated, before onDestroy). The two
//              alternate: never two of one kind in a row.
//   Start      queued when the component is enabled on an active object and has not
//              started; runs once, in phase 5 before the frame calls (or earlier, at the
//              first notification it handles: below), if it is still enabled on an active
//              object then, and is queued again on its next switch-on if not. All
//              components of a loaded scene are created before any of them starts.
//   Routines   end when the object of the component that owns them is deactivated, and when
//              that component (or the one whose code they run) is destroyed or removed; not
//              when it is disabled.
//   Teardown   destroying an object switches its tree off (onDisable, routines end), then
//              runs onDestroy for every component that was created, in tree order; removing
//              a component does the same for that component alone.
//   Handles    an object's or component's handle is live from its creation to its
//              destruction (not to the end of the frame, when its memory goes).
//
// Notifications and start (the decision, and why):
//   No notification reaches a component that handles it before that component's start: a
//   volume or contact notification (enter, stay, leave), a controller hit, a pointer event
//   or a visibility change that is about to reach a component whose start is due (enabled
//   on an active object, not started) runs that start first, right there (startIfDue,
//   called by every dispatcher). So no component needs a guard of its own.
//   - Starts otherwise run in phase 5, as before: a component made in a frame still starts
//     in a later phase, after its maker's handler has returned, so the maker's field writes
//     after a spawn are seen at start; only a controller moved right after its object was
//     made can start its own components inside the maker's handler.
//   - A start brought forward sees the frame's time (time, deltaTime, inPhysicsStep false),
//     as in phase 5, even inside a physics step; it runs out of queue order.
//   - Only a component that overrides a handler of that kind is started by it: a component
//     that ignores the notification keeps its phase-5 start, so spawned objects that merely
//     become visible or touch something start when they always did.
//   - Starts are not run at fixed points before the physics steps: that would move every
//     freshly loaded component's start before the first simulation, so that what a start
//     creates (an awareness volume, say) would take part in it a step earlier than its
//     first frame call, which perception that measures in its frame call relies on.
//   What still reaches a component before its start: everything, when it is disabled
//   (notifications reach disabled components, and a disabled component never starts), and
//   the render hooks (beforeRender, onCameraImage) for a component added during the frame
//   to an object that was visible already. The GUI pass skips components that have not
//   started.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Engine;
class Component;
struct TypeInfo;

class Lifecycle {
public:
  explicit Lifecycle(Engine& engine) : engine_(engine) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // ---- objects ----
  // A new empty object, at the origin, under `parent` (and in its storage) or a root.
  SceneObject* createObject(std::string name, SceneObject* parent, Storage storage);
  void setActive(SceneObject& o, bool on);
  // Moves `o` under `parent` (nullptr: a root of its storage), taking on the parent's
  // storage. No moment runs: the caller fixes the pose, then calls refresh.
  void moveUnder(SceneObject& o, SceneObject* parent);
  // Recomputes activeInHierarchy for `o` and its tree and runs the moments of what changed.
  void refresh(SceneObject& o);
  // Moves a root and its tree into storage `s` without running any moment.
  void setStorage(SceneObject& root, Storage s);
  // For the scene loader: setStorage, collecting the objects that became active; apply
  // then runs their moments, once every object of the scene is in place.
  void enterStorage(SceneObject& root, Storage s, std::vector<SceneObject*>& becameActive);
  void apply(const std::vector<SceneObject*>& becameActive, const std::vector<SceneObject*>& becameInactive);
  // A copy built in template storage goes into the world under `parent` (or as a scene
  // root) at the given pose; its creation and enable run inside this call.
  void spawnIntoWorld(SceneObject& root, SceneObject* parent, Vec3 position, Quat rotation);
  // Destroys `root` and its tree now (see Teardown). The memory goes at the end of the frame.
  void destroyTree(SceneObject& root);

  // ---- components ----
  Component* addComponent(SceneObject& o, const TypeInfo& type);
  void setEnabled(Component& c, bool on);
  // The enabled flag of a copy that has not been created yet (a template copy): no moment.
  void presetEnabled(Component& c, bool on);
  void removeComponent(Component& c);  // now; see Teardown

  // ---- starts ----
  bool hasPendingStarts() const { return !pendingStarts_.empty(); }
  // Runs start (and startTimed) of the components whose start is due; starts may add
  // components whose starts are then due too (a bounded number of rounds).
  void runPendingStarts();
  // At the end of the frame, before destroyed components are freed.
  void forgetDestroyed();
  // See the free function below.
  bool startIfDue(Component& c, uint32_t notice);

  // Appends what is inconsistent in the components' lifecycle flags and the start queue.
  // Meant for between frames (see Engine::validate).
  void validate(std::vector<std::string>& problems) const;

private:
  void wake(Component& c);    // on an active object: create, enable, queue the start
  void sleep(Component& c);   // onDisable if onEnable ran
  void retire(Component& c);  // onDestroy, routines end, the handle dies
  void queueStart(Component& c);
  void runStart(Component& c);
  void link(SceneObject& o, SceneObject* parent);
  void unlink(SceneObject& o);
  static void markStorage(SceneObject& o, Storage s);
  static void markDestroyed(SceneObject& o, std::vector<SceneObject*>& tree);
  void collectChanged(SceneObject& o, bool parentActive, std::vector<SceneObject*>& on,
                      std::vector<SceneObject*>& off);

  Engine& engine_;
  std::vector<Component*> pendingStarts_;
};

// Every dispatcher of a notification calls this right before telling `c`, with the kind it
// sends (a Notice of component.h), and tells `c` only if it returns true: `c` is live (its
// start may have destroyed it). When `c` handles that kind and its start is due (enabled on
// an active object, not started), the start runs first, seeing the frame's time.
bool startIfDue(Component& c, uint32_t notice);

namespace detail {
std::string describe(const SceneObject& o);  // "'Root/Child'", for problem reports
std::string describe(const Component& c);    // "'Root/Child' TypeName"
}  // namespace detail

}  // namespace platform
