/*
 * Moves scene objects and their components through creation, activation, start and destruction,
 * while keeping hierarchy links, storage marks and handle slots in step. A structural change first
 * updates links and flags; collectChanged then recomputes activity over the subtree, and apply
 * runs the handlers that follow from it. Those handlers may call back in here, so flags are set
 * before handlers run and checked again afterwards. Enabled components that come up wait in
 * pendingStarts_ until runPendingStarts or an earlier startIfDue runs their start.
 */
#include "platform/core/lifecycle.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/routine_scheduler.h"

namespace platform {

// ---- objects ----------------------------------------------------------------------------

SceneObject* Lifecycle::createObject(std::string name, SceneObject* parent, Storage storage) {
  COGMARCH_ASSERT(!parent || (&parent->engine() == &engine_ && !parent->destroyed_),
                  "a new object's parent is a live object of the same engine");
  // A child shares its parent's storage, so the requested storage counts only for a root.
  if (parent) storage = parent->storage_;
  std::unique_ptr<SceneObject> owned(new SceneObject(engine_, std::move(name), storage));
  SceneObject* o = owned.get();
  o->slot_ = detail::objectSlots().add(o);
  // Provisional under a parent: if that parent is inactive, the refresh below turns this back to
  // false.
  o->activeInHierarchy_ = storage != Storage::Template;
  engine_.objects_.emplace(o, std::move(owned));
  link(*o, parent);
  if (parent) refresh(*o);
  return o;
}

void Lifecycle::link(SceneObject& o, SceneObject* parent) {
  o.parent_ = parent;
  if (parent) parent->children_.push_back(&o);
  else engine_.attachRoot(&o);
}

// Leaves the object in neither a child list nor a root list, so a caller that keeps it must link
// it again. The order of the remaining siblings is preserved.
void Lifecycle::unlink(SceneObject& o) {
  if (SceneObject* p = o.parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
    o.parent_ = nullptr;
  } else {
    engine_.detachRoot(&o);
  }
}

void Lifecycle::markStorage(SceneObject& o, Storage s) {
  o.storage_ = s;
  for (SceneObject* c : o.children_) markStorage(*c, s);
}

// Marks and lists parents before their children; destroyTree retires components in that same
// order.
void Lifecycle::markDestroyed(SceneObject& o, std::vector<SceneObject*>& tree) {
  o.destroyed_ = true;
  tree.push_back(&o);
  for (SceneObject* c : o.children_) markDestroyed(*c, tree);
}

// Under an inactive parent this changes only the object's own switch: refresh finds the effective
// state unchanged and no handler runs.
void Lifecycle::setActive(SceneObject& o, bool on) {
  if (o.activeSelf_ == on || o.destroyed_) return;
  o.activeSelf_ = on;
  refresh(o);
}

// Changes links and storage but not activeInHierarchy_, so the caller has to refresh once the
// object is in its final state.
void Lifecycle::moveUnder(SceneObject& o, SceneObject* parent) {
  COGMARCH_ASSERT(!parent || (&parent->engine() == &engine_ && !parent->destroyed_),
                  "an object moves only under a live object of the same engine");
  unlink(o);
  if (parent && parent->storage_ != o.storage_) markStorage(o, parent->storage_);
  link(o, parent);
}

void Lifecycle::setStorage(SceneObject& root, Storage s) {
  COGMARCH_ASSERT(!root.parent_, "only a root changes storage on its own");
  // Roots are listed by storage, so the root leaves its list while it still carries the old mark
  // and joins the new one after the change.
  unlink(root);
  markStorage(root, s);
  link(root, nullptr);
}

// Updates the flags of the whole subtree before any handler runs, and lists only objects whose
// effective state flipped. If a parent goes off while one of its two children was already switched
// off, the parent and the other child land in off, and the third object is not listed. Parents
// precede children in both lists.
void Lifecycle::collectChanged(SceneObject& o, bool parentActive, std::vector<SceneObject*>& on,
                               std::vector<SceneObject*>& off) {
  const bool now = parentActive && o.activeSelf_ && o.storage_ != Storage::Template && !o.destroyed_;
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    (now ? on : off).push_back(&o);
  }
  for (SceneObject* c : o.children_) collectChanged(*c, now, on, off);
}

void Lifecycle::refresh(SceneObject& o) {
  std::vector<SceneObject*> on, off;
  collectChanged(o, o.parent_ ? o.parent_->activeInHierarchy_ : true, on, off);
  apply(on, off);
}

// Flips the activity flags without running handlers. The objects appended to becameActive still
// have to go through apply before their components wake.
void Lifecycle::enterStorage(SceneObject& root, Storage s, std::vector<SceneObject*>& becameActive) {
  if (root.parent_ || root.destroyed_) return;
  setStorage(root, s);
  std::vector<SceneObject*> off;  // leaving template storage switches nothing off
  collectChanged(root, true, becameActive, off);
}

void Lifecycle::apply(const std::vector<SceneObject*>& on, const std::vector<SceneObject*>& off) {
  if (on.empty() && off.empty()) return;
  engine_.dispatchChanged();
  // Every component switched off reads as inactive before the first onDisable runs, so a
  // handler that looks at a sibling or a child finds it gone already.
  for (SceneObject* o : off)
    for (auto& c : o->components_) c->objectActive_ = false;
  for (SceneObject* o : off) {
    // By index, re-reading each time: a handler may add components, or switch the object on
    // again (that call has brought its components up already).
    for (size_t i = 0; i < o->components_.size() && !o->activeInHierarchy_; ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      sleep(c);
      if (o->activeInHierarchy_) break;  // its onDisable switched the object on again
      // Reached even for a disabled component, for which sleep did nothing, because an inactive
      // object must not keep routines owned by its components.
      engine_.routines().stopAll(c);
    }
  }
  for (SceneObject* o : on) {
    if (!o->activeInHierarchy_) continue;  // switched off again by an earlier handler
    // The flags of all components go up before the first wake, so a handler that asks about a
    // sibling sees it on an active object. Components already brought up by a nested call are not
    // enabled twice, since wake checks enableCalled_.
    for (auto& c : o->components_) c->objectActive_ = true;
    // The same re-reading: a handler may switch the object off again or add components.
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) wake(*o->components_[i]);
  }
}

// The storage change must come before refresh: an object still marked Template is computed as
// inactive, and its components would not wake.
void Lifecycle::spawnIntoWorld(SceneObject& root, SceneObject* parent, Vec3 position, Quat rotation) {
  if (parent) moveUnder(root, parent);
  else setStorage(root, Storage::Scene);
  root.setPositionAndRotation(position, rotation);  // before the moments: onEnable sees the pose
  refresh(root);
}

void Lifecycle::destroyTree(SceneObject& root) {
  if (root.destroyed_) return;
  COGMARCH_ASSERT(&root.engine() == &engine_, "an object is destroyed by its own engine");
  std::vector<SceneObject*> tree;
  // Marking comes before the handlers, so setActive ignores an attempt by an onDisable to switch
  // part of the tree back on, and a nested destroyTree on any of these objects returns at once.
  markDestroyed(root, tree);
  // A destroyed object is never active: this switches the whole tree off first.
  refresh(root);
  for (SceneObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.destroyed_) retire(c);
    }
    COGMARCH_ASSERT(detail::objectSlots().get(o->slot_) == o, "a live object's handle leads to it until it dies");
    // The slot is released only after the object's own components have retired, so handles taken
    // earlier still resolve during their onDestroy.
    detail::objectSlots().remove(o->slot_);
  }
  // Only the root is detached; links between objects inside the destroyed tree stay as they were.
  unlink(root);
  for (SceneObject* o : tree)
    if (auto owned = engine_.releaseObject(o)) engine_.bury(std::move(owned));
  engine_.dispatchChanged();
}

// ---- components -------------------------------------------------------------------------

Component* Lifecycle::addComponent(SceneObject& o, const TypeInfo& type) {
  COGMARCH_ASSERT(!o.destroyed_ && type.create, "components are added to live objects, of concrete types");
  std::unique_ptr<Component> owned = type.create();
  Component* c = owned.get();
  c->type_ = &type;
  c->object_ = &o;
  c->slot_ = detail::componentSlots().add(c);
  c->seq_ = engine_.nextSequence();
  c->objectActive_ = o.activeInHierarchy_;
  o.components_.push_back(std::move(owned));
  o.componentsChanged();
  engine_.components_.push_back(c);
  engine_.dispatchChanged();
  // On an active object, onCreate and, if enabled, onEnable run before this method returns, while
  // start waits in the queue. On an inactive object they wait for its activation.
  if (o.activeInHierarchy_) wake(*c);
  return c;
}

// Can be called repeatedly: created_ limits onCreate to one call and enableCalled_ pairs each
// onEnable with a later onDisable. A disabled component still gets its onCreate when its object is
// active.
void Lifecycle::wake(Component& c) {
  if (c.destroyed_) return;
  COGMARCH_ASSERT(c.object_->activeInHierarchy_, "components come up only on an active object");
  if (!c.created_) {
    c.created_ = true;
    c.onCreate();
    // onCreate may have switched the object off or destroyed the component, in which case onEnable
    // must not follow.
    if (!c.object_->activeInHierarchy_ || c.destroyed_) return;
  }
  if (c.enabled_ && !c.enableCalled_) {
    // Set before the call, so an onEnable that disables its own component gets the matching
    // onDisable from sleep.
    c.enableCalled_ = true;
    c.onEnable();
  }
  // The flags are read again because onEnable may have changed them. A component that has already
  // started is not queued on later enabling.
  if (c.enabled_ && !c.started_ && !c.destroyed_) queueStart(c);
}

void Lifecycle::sleep(Component& c) {
  if (!c.enableCalled_) return;
  // Cleared first, so a nested disable or removal from within onDisable does not call it a second
  // time.
  c.enableCalled_ = false;
  c.onDisable();
}

// Expects sleep to have run already. onDestroy is skipped for a component that never had onCreate,
// and it runs while the handle still resolves and destroyed_ is still false.
void Lifecycle::retire(Component& c) {
  COGMARCH_ASSERT(!c.destroyed_, "a component is destroyed once");
  if (c.created_) c.onDestroy();
  engine_.routines().componentGone(c);
  c.destroyed_ = true;
  c.object_->componentsChanged();
  COGMARCH_ASSERT(detail::componentSlots().get(c.slot_) == &c, "a live component's handle leads to it until it dies");
  detail::componentSlots().remove(c.slot_);
}

void Lifecycle::setEnabled(Component& c, bool on) {
  if (c.enabled_ == on || c.destroyed_) return;
  c.enabled_ = on;
  engine_.dispatchChanged();
  // On an inactive object only the flag is stored; wake reads it when the object comes up.
  if (!c.object_->activeInHierarchy_) return;
  if (on) wake(c);
  else sleep(c);
}

void Lifecycle::presetEnabled(Component& c, bool on) {
  COGMARCH_ASSERT(!c.created_, "only a component that was never created takes its flag without moments");
  c.enabled_ = on;
}

void Lifecycle::removeComponent(Component& c) {
  if (c.destroyed_) return;
  sleep(c);
  if (c.destroyed_) return;  // its onDisable removed it already
  retire(c);
  auto& list = c.object_->components_;
  // Looked up only now, by address, because the handlers above may have added or removed
  // components and shifted positions.
  auto it = std::find_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; });
  COGMARCH_ASSERT(it != list.end(), "a removed component is on its object's list");
  if (it != list.end()) {
    // Ownership is taken out before the erase; otherwise erasing would delete the component while
    // c is still in use below.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    c.object_->componentsChanged();
    engine_.bury(std::move(owned));
  }
  engine_.dispatchChanged();
}

// ---- starts -----------------------------------------------------------------------------

void Lifecycle::queueStart(Component& c) {
  COGMARCH_ASSERT(!c.destroyed_ && c.created_, "only a live, created component is queued to start");
  // startQueued_ mirrors membership in the queue, so a component disabled and enabled again before
  // its start is queued once without a search.
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void Lifecycle::runStart(Component& c) {
  // Set before the call, so a startIfDue reached from inside start does not run it again.
  c.started_ = true;
  c.start();
  // Checked after start, which may have disabled or destroyed the component; the timed part then
  // does not begin.
  if ((c.type().moments & kMomentStartRoutine) && c.isActiveAndEnabled()) {
    Routine r = c.startTimed();
    if (r.valid()) c.startRoutine(std::move(r), "Start");
  }
}

void Lifecycle::runPendingStarts() {
  // Bounded against a chain of starts that each add a component with a start.
  for (int round = 0; round < 16 && !pendingStarts_.empty(); ++round) {
    std::vector<Component*> due;
    // Starts queued by these handlers go into the emptied list and run in the next round. If A's
    // start adds B, B starts one round later; whatever remains after 16 rounds stays queued for
    // the next call.
    due.swap(pendingStarts_);
    for (Component* c : due) {
      // Cleared even when the start is skipped, so a component that is inactive now can be queued
      // again by wake when it comes back.
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
      runStart(*c);
    }
  }
}

// Runs an overdue start ahead of the queue if the type has the moment given in notice. The result
// says whether the component is still undestroyed, not whether it started: an inactive one returns
// true.
bool Lifecycle::startIfDue(Component& c, uint32_t notice) {
  if (c.destroyed_) return false;
  if (c.started_ || !(c.type().moments & notice) || !c.isActiveAndEnabled()) return true;
  if (c.startQueued_) {
    c.startQueued_ = false;
    // During runPendingStarts the component may be in the swapped-out batch instead, so nothing is
    // erased here; the batch then skips it because started_ is set.
    std::erase(pendingStarts_, &c);
  }
  Time& t = engine_.time();
  if (!t.inPhysicsStep) {
    runStart(c);
    return !c.destroyed_;
  }
  // Inside a physics step the start still sees the frame's time, as in phase 5.
  const Time step = t;
  t.time = engine_.frameTime_;
  t.deltaTime = engine_.frameDelta_;
  t.inPhysicsStep = false;
  // With a step of 0.02 and a frame delta of 0.016, start reads 0.016, and 0.02 is put back
  // afterwards. Only these three fields are restored, so other changes that start makes to the
  // time remain.
  runStart(c);
  t.time = step.time;
  t.deltaTime = step.deltaTime;
  t.inPhysicsStep = step.inPhysicsStep;
  return !c.destroyed_;
}

bool startIfDue(Component& c, uint32_t notice) { return c.engine().lifecycle().startIfDue(c, notice); }

// The queue holds raw pointers, so this has to run before the memory of destroyed components is
// released.
void Lifecycle::forgetDestroyed() {
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
}

// ---- validation -------------------------------------------------------------------------

namespace detail {
// Built by appending: GCC 12 warns falsely about a literal prepended to a temporary string.
std::string describe(const SceneObject& o) {
  std::string s = "'";
  s += o.path();
  s += "'";
  return s;
}
std::string describe(const Component& c) {
  std::string s = describe(c.object());
  s += " ";
  s += c.typeName();
  return s;
}
}  // namespace detail

// Meant for a moment when no handler is running: halfway through apply, components still waiting
// for onCreate or onEnable would be reported.
void Lifecycle::validate(std::vector<std::string>& problems) const {
  std::unordered_set<const Component*> queued;
  for (const Component* c : pendingStarts_) {
    if (!queued.insert(c).second) problems.push_back(detail::describe(*c) + ": queued to start twice");
    if (c->destroyed_) problems.push_back(detail::describe(*c) + ": destroyed but still queued to start");
    else if (c->started_) problems.push_back(detail::describe(*c) + ": started but still queued to start");
    if (!c->startQueued_) problems.push_back(detail::describe(*c) + ": in the start queue without its queued flag");
  }

  size_t seen = 0;
  const size_t owned = engine_.objects_.size();
  auto visit = [&](auto& self, const SceneObject& o, const SceneObject* parent, bool parentActive, size_t depth) -> void {
    ++seen;
    // Names are built only for a problem: this runs after every frame of the tests.
    auto name = [&o] { return detail::describe(o); };
    // Depths start at 0, so three objects in a chain reach 2 at most. A depth above the owned
    // count means the walk is looping, and stopping here ends the recursion.
    if (depth > owned) {
      problems.push_back(name() + ": the hierarchy has a cycle");
      return;
    }
    if (&o.engine() != &engine_) problems.push_back(name() + ": belongs to another engine");
    if (o.destroyed_) problems.push_back(name() + ": destroyed but still in the hierarchy");
    if (o.parent_ != parent) problems.push_back(name() + ": its parent link does not match its place in the tree");
    if (parent && o.storage_ != parent->storage_) problems.push_back(name() + ": its storage differs from its parent's");
    if (detail::objectSlots().get(o.slot_) != &o) problems.push_back(name() + ": its handle does not lead to it");
    // The same condition as in collectChanged; the two must change together.
    const bool active = parentActive && o.activeSelf_ && o.storage_ != Storage::Template && !o.destroyed_;
    if (o.activeInHierarchy_ != active)
      problems.push_back(name() + (active ? ": inactive, though it and its parents are switched on"
                                        : ": active, though it or a parent is switched off"));
    for (const auto& owner : o.components_) {
      const Component& c = *owner;
      auto at = [&c] { return detail::describe(c); };
      if (c.object_ != &o) problems.push_back(at() + ": listed on an object it does not belong to");
      if (c.destroyed_) problems.push_back(at() + ": destroyed but still on a live object");
      if (detail::componentSlots().get(c.slot_) != &c) problems.push_back(at() + ": its handle does not lead to it");
      if (c.objectActive_ != o.activeInHierarchy_) problems.push_back(at() + ": its copy of the object's activation is stale");
      if (o.activeInHierarchy_ && !c.created_) problems.push_back(at() + ": on an active object but never created");
      if (c.started_ && !c.created_) problems.push_back(at() + ": started but never created");
      const bool enableDue = c.created_ && c.enabled_ && o.activeInHierarchy_;
      if (c.enableCalled_ != enableDue)
        problems.push_back(at() + (enableDue ? ": enabled on an active object, but onEnable has not run"
                                           : ": onEnable ran, but it is switched off or was never created"));
      // Compares flag and queue in both directions, since a flag left set without an entry would
      // make queueStart ignore the component.
      if (c.startQueued_ != (queued.count(&c) != 0))
        problems.push_back(at() + (c.startQueued_ ? ": marked as queued to start but not in the queue"
                                                : ": in the start queue but not marked as queued"));
      if (o.activeInHierarchy_ && c.enabled_ && !c.started_ && !c.startQueued_ && !c.destroyed_)
        problems.push_back(at() + ": enabled on an active object, not started and not queued: it would never start");
      for (const RoutineState* s : c.routines_) {
        // A routine may be listed by its owner and by the component whose code it runs; only the
        // owner's object has to be active.
        if (s->owner != &c && s->codeOwner != &c) problems.push_back(at() + ": lists a routine it neither owns nor runs");
        else if (s->owner == &c && !o.activeInHierarchy_) problems.push_back(at() + ": owns a routine on an inactive object");
      }
    }
    // Children are checked against the stored flag, not the recomputed one, so a single wrong flag
    // is not reported again for each descendant that agrees with it.
    for (const SceneObject* ch : o.children_) self(self, *ch, &o, o.activeInHierarchy_, depth + 1);
  };
  const std::pair<const std::vector<SceneObject*>*, Storage> lists[] = {
      {&engine_.sceneRoots_, Storage::Scene},
      {&engine_.persistentRoots_, Storage::Persistent},
      {&engine_.templateRoots_, Storage::Template}};
  for (const auto& [roots, storage] : lists)
    for (const SceneObject* r : *roots) {
      if (r->storage_ != storage) problems.push_back(detail::describe(*r) + ": a root listed under another storage");
      visit(visit, *r, nullptr, true, 0);
    }
  // A lower count means some owned object cannot be reached from a root; a higher one means an
  // object was visited more than once or is not owned.
  if (seen != owned)
    problems.push_back(std::to_string(owned) + " objects are owned by the engine, " + std::to_string(seen) +
                       " are in its trees");
}

}  // namespace platform
