#pragma once
// Timed routines are C++20 coroutines, so component code reads like its algorithm:
//
//   Routine Load2::run() {
//     co_await wait(4.0f);                          // seconds of game time
//     co_await scenes().loadInBackground("2");      // resumes once the new scene is in
//   }
//
// Starting one runs its body at once up to its first wait. Waits: seconds of game time
// (0 still resumes in a later frame), one frame, the next physics step, the end of the
// frame, another routine, a background scene load. Routines whose waits end in the same
// frame resume in the order they were started. A routine belongs to the component that
// started it and ends when that component's object is deactivated or destroyed or the
// component is removed (not when it is merely disabled); it also ends when the component
// whose method it runs is destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/handle.h"

namespace platform {

class Component;
class RoutineScheduler;
struct RoutineState;

class Routine {
public:
  struct promise_type {
    RoutineState* state = nullptr;
    Component* codeOwner = nullptr;  // the component whose member function this is, if any
    std::exception_ptr error;

    promise_type() = default;
    // Member-function coroutines receive their object first: remember it so that the routine
    // dies with it even when another component owns it.
    template <class Self, class... Args>
      requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
    explicit promise_type(Self& self, Args&&...) : codeOwner(&self) {}

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine from inside another starts it as a child of the same owner and
  // resumes the parent when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

// A started routine, as seen from outside: it can be asked whether it still runs.
class RoutineHandle {
public:
  RoutineHandle() = default;
  bool running() const;
  void stop();  // safe from inside the routine itself
  uint64_t id() const { return id_; }

private:
  friend class RoutineScheduler;
  RoutineHandle(RoutineScheduler* s, uint64_t id) : scheduler_(s), id_(id) {}
  RoutineScheduler* scheduler_ = nullptr;
  uint64_t id_ = 0;
};

// ---- Waits ---------------------------------------------------------------------------

enum class WaitKind { None, Seconds, Frame, PhysicsStep, EndOfFrame, Child, SceneLoad };

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Seconds of game time; freezes while the time scale is 0. Negative counts as 0.
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{WaitKind::Seconds, seconds}; }
inline WaitAwaiter nextFrame() { return WaitAwaiter{WaitKind::Frame}; }
inline WaitAwaiter nextPhysicsStep() { return WaitAwaiter{WaitKind::PhysicsStep}; }
inline WaitAwaiter endOfFrame() { return WaitAwaiter{WaitKind::EndOfFrame}; }

// A background scene load that a routine can await.
struct SceneLoadOp {
  std::string scene;
  bool done = false;
  bool failed = false;
};
struct SceneLoadAwaiter {
  std::shared_ptr<SceneLoadOp> op;
  bool await_ready() const noexcept { return !op || op->done || op->failed; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace platform
