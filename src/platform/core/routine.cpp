/*
 * Runs coroutine routines on behalf of components, from start through each wait to the end or a
 * stop. A started routine runs at once to its first wait; its awaiter then records the kind of
 * wait and queues the routine's id, and the matching resume function later picks it up. Queues and
 * handles hold ids rather than pointers, and ids come from a rising counter, so an entry for a
 * released routine finds nothing and is dropped. Each state sits in states_ and is also listed in
 * the routines_ of its owner and its code owner, which is how a component going away stops its
 * routines.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/routine_scheduler.h"

namespace platform {

namespace {
// Tolerance for rounding in summed frame times: a wait due at 0.3 still ends when the clock reads
// 0.29999999, instead of one frame later.
constexpr double kTimeEpsilon = 1e-7;

void eraseState(std::vector<RoutineState*>& v, RoutineState* s) { v.erase(std::remove(v.begin(), v.end(), s), v.end()); }
}  // namespace

// ---- awaiters ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  // Only marks the end. The frame stays suspended here because resume() still reads the stored
  // exception from the promise before release() destroys it.
  if (RoutineState* s = h.promise().state) s->finished = true;
  return std::noop_coroutine();
}

// Returning false lets the parent continue without suspending. A parent with no scheduler state
// cannot wait, so the child is destroyed without being run.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineState* ps = parent.promise().state;
  if (!ps) {
    child.destroy();
    return false;
  }
  ps->scheduler->suspendOnChild(*ps, child);
  // suspendOnChild ran the child up to its first wait; carry on at once if it has ended.
  return ps->wait == WaitKind::Child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  if (s) s->scheduler->suspend(*s, kind, seconds);
}

void SceneLoadAwaiter::await_suspend(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  if (s) s->scheduler->suspendOnLoad(*s, op);
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->running(id_); }
void RoutineHandle::stop() {
  if (scheduler_) scheduler_->stop(id_);
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, s] : states_)
    if (s->coro) s->coro.destroy();
}

RoutineState* RoutineScheduler::find(uint64_t id) const {
  auto it = states_.find(id);
  return it == states_.end() ? nullptr : it->second.get();
}

// True for a routine that is merely waiting, too; RoutineState::running, by contrast, is set only
// while its code is executing.
bool RoutineScheduler::running(uint64_t id) const {
  RoutineState* s = find(id);
  return s && !s->cancelled && !s->finished;
}

// Takes over the coroutine frame from r. The first stretch runs before this returns, so the handle
// may already refer to a finished routine.
RoutineHandle RoutineScheduler::start(Component& owner, Routine r, std::string name) {
  auto st = std::make_unique<RoutineState>();
  RoutineState& s = *st;
  s.id = nextId_++;
  s.scheduler = this;
  s.coro = r.release();
  s.owner = &owner;
  s.codeOwner = s.coro.promise().codeOwner;
  s.name = std::move(name);
  s.coro.promise().state = &s;
  owner.routines_.push_back(&s);
  if (s.codeOwner && s.codeOwner != &owner) s.codeOwner->routines_.push_back(&s);
  uint64_t id = s.id;
  states_.emplace(id, std::move(st));
  resume(s);
  return RoutineHandle(this, id);
}

void RoutineScheduler::resume(RoutineState& s) {
  uint64_t id = s.id;
  // While this is set, cancel() only marks the routine, since a coroutine frame must not be
  // destroyed while it executes.
  s.running = true;
  s.wait = WaitKind::None;
  s.coro.resume();
  // Looked up again by id, because the resumed code can do anything, including stopping routines.
  RoutineState* again = find(id);
  if (!again) return;
  s.running = false;
  if (s.finished && s.coro.promise().error) {
    try {
      std::rethrow_exception(s.coro.promise().error);
    } catch (const std::exception& e) {
      engine_.log().error("Exception in routine '" + s.name + "' of " + s.owner->typeName() + " on '" +
                              s.owner->object().name() + "': " + e.what(),
                          ObjectRef(&s.owner->object()));
    } catch (...) {
      engine_.log().error("Exception in routine '" + s.name + "' of " + s.owner->typeName() + " on '" +
                              s.owner->object().name() + "'",
                          ObjectRef(&s.owner->object()));
    }
  }
  if (s.finished || s.cancelled) {
    // A parent goes on only when its child ran to its end, not when the child was stopped. Its id
    // is saved first because release() frees s.
    RoutineState* parent = s.finished && !s.cancelled ? s.parent : nullptr;
    uint64_t parentId = parent ? parent->id : 0;
    release(s);
    if (parent) {
      RoutineState* p = find(parentId);
      if (p && !p->cancelled && !p->running && p->wait == WaitKind::Child) resume(*p);
    }
  }
}

// Frees s, so callers must not touch it afterwards. All pointers to it, from components, child and
// parent, are cleared before the state is erased.
void RoutineScheduler::release(RoutineState& s) {
  if (s.owner) eraseState(s.owner->routines_, &s);
  if (s.codeOwner && s.codeOwner != s.owner) eraseState(s.codeOwner->routines_, &s);
  // Children waiting on nothing: a child whose parent goes keeps running on its own.
  if (s.child) s.child->parent = nullptr;
  if (s.parent) s.parent->child = nullptr;
  if (s.coro) s.coro.destroy();
  s.coro = {};
  states_.erase(s.id);
}

void RoutineScheduler::cancel(RoutineState& s) {
  if (s.cancelled) return;
  s.cancelled = true;
  // A routine stopping itself runs on to its next wait; it is released when it gets there.
  if (!s.running) release(s);
}

void RoutineScheduler::stop(uint64_t id) {
  if (RoutineState* s = find(id)) cancel(*s);
}

// Children started by a wait take their parent's name, so they are stopped along with it. Ids are
// gathered first because stop() can remove entries from the list being walked; the owner test
// skips routines listed here only for their code.
void RoutineScheduler::stopByName(Component& owner, std::string_view name) {
  std::vector<uint64_t> ids;
  for (RoutineState* s : owner.routines_)
    if (s->owner == &owner && s->name == name) ids.push_back(s->id);
  for (uint64_t id : ids) stop(id);
}

void RoutineScheduler::stopAll(Component& owner) {
  std::vector<uint64_t> ids;
  for (RoutineState* s : owner.routines_)
    if (s->owner == &owner) ids.push_back(s->id);
  for (uint64_t id : ids) stop(id);
}

void RoutineScheduler::componentGone(Component& c) {
  std::vector<uint64_t> ids;
  for (RoutineState* s : c.routines_) ids.push_back(s->id);
  for (uint64_t id : ids) stop(id);
  // Anything left (a running routine that stopped itself) must not point at c any more.
  for (RoutineState* s : c.routines_) {
    if (s->owner == &c) s->owner = nullptr;
    if (s->codeOwner == &c) s->codeOwner = nullptr;
  }
  c.routines_.clear();
}

void RoutineScheduler::suspend(RoutineState& s, WaitKind kind, double seconds) {
  s.wait = kind;
  s.waitFrame = engine_.time().frameCount;
  // Entries cannot be taken out of the middle of timed_, so each wait gets a new serial: an entry
  // queued with serial 3 is ignored once the routine is at serial 4.
  ++s.serial;
  switch (kind) {
    case WaitKind::Seconds:
      // Negative waits count as zero: at time 10, a wait of -1 is due at 10.
      s.dueTime = engine_.time().time + std::max(0.0, seconds);
      timed_.push(Due{s.dueTime, s.id, s.serial});
      break;
    case WaitKind::Frame: frameWaiters_.push_back(s.id); break;
    case WaitKind::PhysicsStep: physicsWaiters_.push_back(s.id); break;
    case WaitKind::EndOfFrame: endOfFrameWaiters_.push_back(s.id); break;
    default: break;
  }
}

void RoutineScheduler::suspendOnChild(RoutineState& parent, Routine::Handle child) {
  parent.wait = WaitKind::Child;
  ++parent.serial;
  Component* owner = parent.owner;
  if (!owner) {
    child.destroy();
    parent.wait = WaitKind::None;
    return;
  }
  // The child has no parent link during this first run, so ending here does not resume the parent
  // from resume(). The link is made below only if the child is still waiting.
  RoutineHandle h = start(*owner, Routine(child), parent.name);
  RoutineState* cs = find(h.id());
  if (cs && !cs->finished && !cs->cancelled) {
    cs->parent = &parent;
    parent.child = cs;
  } else {
    parent.wait = WaitKind::None;  // ended synchronously: the parent goes on at once
  }
}

void RoutineScheduler::suspendOnLoad(RoutineState& s, std::shared_ptr<SceneLoadOp> op) {
  s.wait = WaitKind::SceneLoad;
  ++s.serial;
  s.load = std::move(op);
  loadWaiters_.push_back(s.id);
}

void RoutineScheduler::resumeBatch(std::vector<uint64_t>& ids) {
  std::sort(ids.begin(), ids.end());  // start order
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (uint64_t id : ids) {
    // Looked up at its turn, since a routine resumed earlier in the batch may have stopped this
    // one.
    RoutineState* s = find(id);
    if (!s || s->cancelled || s->running) continue;
    resume(*s);
  }
}

void RoutineScheduler::resumeFrameWaits() {
  const int64_t frame = engine_.time().frameCount;
  const double now = engine_.time().time;
  std::vector<uint64_t> due;

  std::vector<uint64_t> keep;
  for (uint64_t id : frameWaiters_) {
    RoutineState* s = find(id);
    if (!s || s->wait != WaitKind::Frame) continue;
    (s->waitFrame < frame ? due : keep).push_back(id);
  }
  frameWaiters_.swap(keep);

  // Timed waits that came due in the very frame they began. They are handled before timed_ so that
  // entries added below stay until a later call.
  std::vector<uint64_t> stillDeferred;
  for (uint64_t id : deferred_) {
    RoutineState* s = find(id);
    if (!s || s->wait != WaitKind::Seconds) continue;
    (s->waitFrame < frame ? due : stillDeferred).push_back(id);
  }
  deferred_.swap(stillDeferred);

  // Example: a wait of 0 begun in frame 5 is due at once, but if this runs in frame 5 it moves to
  // deferred_ and resumes in frame 6, even if the clock has not advanced.
  while (!timed_.empty() && timed_.top().time <= now + kTimeEpsilon) {
    Due d = timed_.top();
    timed_.pop();
    RoutineState* s = find(d.id);
    if (!s || s->serial != d.serial || s->wait != WaitKind::Seconds) continue;
    // A wait (even of 0) never ends in the frame it began.
    (s->waitFrame < frame ? due : deferred_).push_back(d.id);
  }
  resumeBatch(due);
}

void RoutineScheduler::resumePhysicsWaits() {
  std::vector<uint64_t> due;
  // Emptied before anything resumes, so a routine that waits for another step during the batch
  // joins the new list and is not resumed twice in this one.
  due.swap(physicsWaiters_);
  std::vector<uint64_t> valid;
  for (uint64_t id : due)
    if (RoutineState* s = find(id); s && s->wait == WaitKind::PhysicsStep) valid.push_back(id);
  resumeBatch(valid);
}

void RoutineScheduler::resumeEndOfFrame() {
  std::vector<uint64_t> due;
  due.swap(endOfFrameWaiters_);
  std::vector<uint64_t> valid;
  for (uint64_t id : due)
    if (RoutineState* s = find(id); s && s->wait == WaitKind::EndOfFrame) valid.push_back(id);
  resumeBatch(valid);
}

void RoutineScheduler::resumeSceneLoads() {
  // A failed load ends the wait just as a finished one does; the routine itself has to tell them
  // apart.
  std::vector<uint64_t> due, keep;
  for (uint64_t id : loadWaiters_) {
    RoutineState* s = find(id);
    if (!s || s->wait != WaitKind::SceneLoad) continue;
    (s->load && (s->load->done || s->load->failed) ? due : keep).push_back(id);
  }
  loadWaiters_.swap(keep);
  resumeBatch(due);
}

}  // namespace platform
