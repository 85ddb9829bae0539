/*
 * Checks when coroutine routines start, resume and end under the engine's frame loop. Host
 * supplies small routines that append to the shared trace, and each test starts some of them,
 * steps frames and compares the trace. Entries often carry the frame number, so a test pins both
 * the order and the exact frame of a wakeup. The fixture empties the trace before creating a Host
 * on object "H".
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/routine_scheduler.h"
#include "support/recorder.h"
#include "support/validation.h"

using namespace platform;

namespace {

// File-wide, because routines of several hosts write to one sequence; a test that wants only later
// entries clears it after starting its routines.
std::vector<std::string> trace;

class Host : public Component {
public:
  static constexpr const char* kTypeName = "TestRoutineHost";
  // The handler returns a Routine, so delivering "Blink" has to start a routine and not merely
  // call a function.
  static void reflect(TypeBuilder<Host>& t) { t.message("Blink", &Host::blink); }

  // The tag is taken by value because a coroutine keeps copies of its value parameters across
  // suspensions; a reference to the caller's temporary would dangle after the first wait.
  Routine waitThenNote(double s, std::string tag) {
    trace.push_back(tag + ":begin");
    co_await wait(s);
    trace.push_back(tag + ":end@" + std::to_string(engine().time().frameCount));
  }
  // Started between frames, it notes its tag in the n-th frame that follows: frames(2) started
  // before frame 1 writes "tag:2".
  Routine frames(int n, std::string tag) {
    for (int i = 0; i < n; ++i) co_await nextFrame();
    trace.push_back(tag + ":" + std::to_string(engine().time().frameCount));
  }
  Routine stopsAll(std::string tag) {
    co_await nextFrame();
    trace.push_back(tag);
    // This stops the running routine too, but does not cut it off here: the next statement still
    // runs, and the routine ends at its next suspension.
    stopRoutines("Idle");
    trace.push_back(tag + ":after-stop");
    co_await nextFrame();
    trace.push_back(tag + ":never");
  }
  Routine throws() {
    // Waiting first makes the exception escape while a frame resumes the routine, not inside
    // startRoutine.
    co_await nextFrame();
    throw std::runtime_error("boom");
  }
  Routine blink() {
    trace.push_back("blink");
    co_await wait(1);
    trace.push_back("blink:end");
  }
  Routine parent() {
    trace.push_back("parent:begin");
    co_await child();
    trace.push_back("parent:end@" + std::to_string(engine().time().frameCount));
  }
  Routine child() {
    co_await nextFrame();
    co_await nextFrame();
    trace.push_back("child:end");
  }
  Routine instant() {
    trace.push_back("instant");
    // The co_return makes this function a coroutine even though it never suspends.
    co_return;
  }
  Routine startsOther() {
    co_await instant();
    trace.push_back("after-instant");
  }
};
COGMARCH_REGISTER(Host)

struct RoutineTest : ::testing::Test {
  Engine engine;
  Host* host = nullptr;
  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    trace.clear();
    host = engine.createObject("H")->addComponent<Host>();
  }
  void frame() { engine.runFrame(1.0f / 50); }  // 0.02 s frames keep seconds exact
};

TEST_F(RoutineTest, BodyRunsAtOnceUpToItsFirstWait) {
  host->startRoutine(host->waitThenNote(1, "a"));
  EXPECT_EQ(trace, (std::vector<std::string>{"a:begin"}));
}

TEST_F(RoutineTest, WaitOfZeroResumesInTheNextFrameNotTheSame) {
  // Running frame 1 first puts the start between frames 1 and 2, so the wait of zero must end in
  // frame 2.
  frame();  // frame 1
  host->startRoutine(host->waitThenNote(0, "z"));
  EXPECT_EQ(trace.size(), 1u);
  frame();
  EXPECT_EQ(trace.back(), "z:end@2");
}

TEST_F(RoutineTest, SecondsWaitResumesInFirstFrameAfterTheTime) {
  host->startRoutine(host->waitThenNote(0.1, "s"));  // started at time 0
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(trace.size(), 1u);
  frame();  // time 0.1
  EXPECT_EQ(trace.back(), "s:end@5");
}

TEST_F(RoutineTest, SameFrameWakeupsResumeInStartOrder) {
  host->startRoutine(host->frames(2, "first"));
  host->startRoutine(host->waitThenNote(0.02, "second"));
  host->startRoutine(host->frames(2, "third"));
  trace.clear();
  frame();
  frame();
  // A 0.02 s wait is over in frame 1, ahead of both frame counts. The other two wake together in
  // frame 2 and keep their start order.
  EXPECT_EQ(trace, (std::vector<std::string>{"second:end@1", "first:2", "third:2"}));
}

TEST_F(RoutineTest, StopByNameFromInsideAnInstanceEndsAllIncludingItself) {
  host->startRoutine(host->frames(5, "idle1"), "Idle");
  host->startRoutine(host->frames(5, "idle2"), "Idle");
  host->startRoutine(host->stopsAll("stopper"), "Idle");
  // Eight frames are more than the five the idle routines need, so their missing notes prove that
  // they were stopped.
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"stopper", "stopper:after-stop"}));
  EXPECT_EQ(engine.routines().count(), 0u);
  host->stopRoutines("Idle");  // none running: harmless
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
  host->startRoutine(host->frames(2, "r"));
  host->setEnabled(false);
  frame();
  frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"r:2"}));
  host->setEnabled(true);
  host->startRoutine(host->frames(2, "gone"));
  host->object().setActive(false);
  frame();
  frame();
  frame();
  // Still only the "r:2" from the first half: deactivating the object ended "gone" before its
  // second frame.
  EXPECT_EQ(trace.size(), 1u);
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineBelongsToTheComponentThatStartedIt) {
  Host* other = engine.createObject("Other")->addComponent<Host>();
  // `other` owns a routine that runs host's code: it ends with other's object.
  other->startRoutine(host->frames(3, "owned-by-other"));
  // Deactivating the object whose code runs does not end the routine, since ownership lies with
  // the component that called startRoutine.
  host->object().setActive(false);
  frame();
  frame();
  frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"owned-by-other:3"}));
  trace.clear();
  host->object().setActive(true);
  other->startRoutine(host->frames(2, "x"));
  other->object().setActive(false);
  frame();
  frame();
  EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, RoutineRunningADestroyedComponentsCodeEnds) {
  Host* other = engine.createObject("Other")->addComponent<Host>();
  other->startRoutine(host->frames(2, "dangling"));
  // The owner stays alive, but the suspended body uses the destroyed host as its this, so resuming
  // it would touch a dead object. The fixture's host pointer must not be used after this call.
  engine.destroyNow(&host->object());
  frame();
  frame();
  frame();
  EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedWithComponentAndEndsOnlyThatRoutine) {
  LogCapture logs(engine.log());
  host->startRoutine(host->throws(), "Bad");
  host->startRoutine(host->frames(2, "fine"));
  frame();
  frame();
  EXPECT_TRUE(logs.contains(LogLevel::Error, "boom"));
  EXPECT_TRUE(logs.contains(LogLevel::Error, "TestRoutineHost"));
  EXPECT_EQ(trace.back(), "fine:2");
}

TEST_F(RoutineTest, MessageWhoseHandlerIsARoutineStartsItOnTheReceiver) {
  host->object().sendMessage("Blink");
  EXPECT_EQ(trace, (std::vector<std::string>{"blink"}));
  engine.runSeconds(1.05, 0.02f);
  EXPECT_EQ(trace.back(), "blink:end");
}

TEST_F(RoutineTest, AwaitingAChildResumesTheParentWhenItEnds) {
  host->startRoutine(host->parent());
  frame();
  frame();
  // The child ends in frame 2 and the parent carries on in that same frame, without waiting for
  // another.
  EXPECT_EQ(trace, (std::vector<std::string>{"parent:begin", "child:end", "parent:end@2"}));
  trace.clear();
  host->startRoutine(host->startsOther());  // a child that ends at once does not suspend
  EXPECT_EQ(trace, (std::vector<std::string>{"instant", "after-instant"}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesSecondsButNotFrameWaits) {
  engine.time().timeScale = 0;
  host->startRoutine(host->waitThenNote(0.01, "sec"));
  host->startRoutine(host->frames(1, "frm"));
  frame();
  frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"sec:begin", "frm:1"}));
  engine.time().timeScale = 1;
  frame();
  // Game time stood still for frames 1 and 2. Frame 3 adds 0.02 s, which passes the 0.01 s wait.
  EXPECT_EQ(trace.back(), "sec:end@3");
}

TEST_F(RoutineTest, InvokeCallsAMessageAfterTheDelay) {
  host->invoke("Blink", 0.1);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(trace.empty());
  frame();
  EXPECT_EQ(trace.front(), "blink");
  LogCapture logs(engine.log());
  // No frame runs after this, so the unknown message name must be reported by the call itself, not
  // when the delay of 1 s is over.
  host->invoke("Nope", 1);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "Nope"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  LogCapture logs(engine.log());
  host->object().setActive(false);
  auto h = host->startRoutine(host->frames(1, "no"));
  // A refused start still returns a handle, one that reports it is not running, and logs exactly
  // one error.
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
}

}  // namespace
