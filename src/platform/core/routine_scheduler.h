#pragma once
// The scheduler behind timed routines (see routine.h for the rules).

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform {

class Engine;
class Component;

struct RoutineState {
  uint64_t id = 0;     // also the start order
  RoutineScheduler* scheduler = nullptr;
  uint64_t serial = 0;  // bumped at every suspension; stale queue entries are skipped
  Routine::Handle coro;
  Component* owner = nullptr;      // the component that started it
  Component* codeOwner = nullptr;  // the component whose method it runs, if known
  std::string name;
  WaitKind wait = WaitKind::None;
  double dueTime = 0;
  int64_t waitFrame = 0;  // frame in which the wait began
  RoutineState* parent = nullptr;   // waiting for this one to end
  RoutineState* child = nullptr;    // the one this one waits for
  std::shared_ptr<SceneLoadOp> load;
  bool running = false;    // inside resume() right now
  bool cancelled = false;
  bool finished = false;
};

class RoutineScheduler {
public:
  explicit RoutineScheduler(Engine& e) : engine_(e) {}
  ~RoutineScheduler();

  RoutineHandle start(Component& owner, Routine r, std::string name);
  void stopByName(Component& owner, std::string_view name);
  void stopAll(Component& owner);          // routines it owns
  void componentGone(Component& c);        // owns or runs: all end
  bool running(uint64_t id) const;
  void stop(uint64_t id);
  size_t count() const { return states_.size(); }

  // Frame phases.
  void resumeFrameWaits();   // phase 5: seconds and frame waits that are due
  void resumePhysicsWaits(); // phase 4, after each step
  void resumeEndOfFrame();   // phase 8
  void resumeSceneLoads();   // phase 1, after a background load replaced the scene

  // Called from awaiters.
  void suspend(RoutineState& s, WaitKind kind, double seconds);
  void suspendOnChild(RoutineState& parent, Routine::Handle child);
  void suspendOnLoad(RoutineState& s, std::shared_ptr<SceneLoadOp> op);

private:
  void resume(RoutineState& s);
  void cancel(RoutineState& s);
  void release(RoutineState& s);
  void resumeBatch(std::vector<uint64_t>& ids);
  RoutineState* find(uint64_t id) const;

  Engine& engine_;
  uint64_t nextId_ = 1;
  std::unordered_map<uint64_t, std::unique_ptr<RoutineState>> states_;
  struct Due {
    double time;
    uint64_t id;
    uint64_t serial;
    bool operator>(const Due& o) const { return time != o.time ? time > o.time : id > o.id; }
  };
  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> timed_;
  std::vector<uint64_t> frameWaiters_, physicsWaiters_, endOfFrameWaiters_, loadWaiters_;
  std::vector<uint64_t> deferred_;  // due but began waiting this very frame
};

}  // namespace platform
