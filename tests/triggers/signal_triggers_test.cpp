/*
 * Checks the triggers that send signals when bodies enter or leave a volume, or when a pointer or
 * touch is pressed and released. Two lamps count what arrives: one is wired to the enter or press
 * list, the other to the exit or release list. A test moves bodies or changes input flags, runs
 * frames, and then compares the two counts. The input tests replace the engine's input source with
 * one whose callback fills in every sampled frame.
 */
#include "trigger_fixture.h"

#include <functional>

#include "platform/input/input.h"
#include "platform/packages/touch_controls.h"
#include "triggers/TriggerOnMouse.h"
#include "triggers/TriggerOnMouseOrJoystick.h"
#include "triggers/TriggerOnPresence.h"
#include "triggers/TriggerOnTag.h"

using namespace platform;
using namespace trigger_test;
using game::ReceiverItem;
using game::SignalSender;

namespace {

// Input written by the test, frame by frame.
class HandSource : public InputSource {
public:
  // While this is empty, the sampled frame is left as it came. The tests capture their local flags
  // by reference, so no frame may run once the test body has returned.
  std::function<void(InputFrame&)> next;
  void sample(InputFrame& f, double) override {
    if (next) next(f);
  }
};

struct SignalTriggerTest : TriggerScriptTest {
  Victim* enterLamp = nullptr;
  Victim* exitLamp = nullptr;
  void SetUp() override {
    TriggerScriptTest::SetUp();
    enterLamp = engine.createObject("EnterLamp")->addComponent<Victim>();
    exitLamp = engine.createObject("ExitLamp")->addComponent<Victim>();
  }
  // Builds a list with a single receiver and leaves the rest of the item at its defaults. The
  // count moves only if the message sent by default is the one Victim binds to onSignal.
  SignalSender to(Victim* lamp) {
    SignalSender s;
    ReceiverItem item;
    item.receiver = &lamp->object();
    s.receivers.push_back(item);
    return s;
  }
  HandSource& hands() {
    Input& input = installInput(engine);
    auto src = std::make_unique<HandSource>();
    // The reference is taken before ownership moves to the input. The object itself stays where it
    // is on the heap, so the reference holds for as long as this source is installed.
    HandSource& ref = *src;
    input.setSource(std::move(src));
    return ref;
  }
};

TEST_F(SignalTriggerTest, PresenceCountsBodiesAndFiresOnFirstInAndLastOut) {
  SceneObject* v = volume("Room");
  auto* p = v->addComponent<game::TriggerOnPresence>();
  p->enterSignals = to(enterLamp);
  p->exitSignals = to(exitLamp);
  EXPECT_FALSE(p->enabled()) << "off while empty";

  SceneObject* a = body("A", "Player");
  SceneObject* b = body("B", "");
  moveTo(a, v);
  frames(2);
  moveTo(b, v);
  frames(2);
  // The second body joined an occupied room, so the enter signal is not sent again, though both
  // bodies are in the list.
  EXPECT_EQ(enterLamp->signals, 1);
  EXPECT_TRUE(p->enabled());
  EXPECT_EQ(p->inside().size(), 2u);

  moveAway(a);
  frames(2);
  // One body is still inside: going from two to one sends nothing, and only the step from one to
  // none does.
  EXPECT_EQ(exitLamp->signals, 0);
  EXPECT_TRUE(p->enabled());

  moveAway(b);
  frames(2);
  EXPECT_EQ(exitLamp->signals, 1);
  EXPECT_FALSE(p->enabled());
  EXPECT_EQ(enterLamp->signals, 1);

  // Occupied again: a new round.
  moveTo(b, v);
  frames(2);
  EXPECT_EQ(enterLamp->signals, 2);
}

TEST_F(SignalTriggerTest, PresenceIgnoresTriggerVolumesAndCountsEachColliderOfABody) {
  SceneObject* v = volume("Room");
  auto* p = v->addComponent<game::TriggerOnPresence>();
  p->enterSignals = to(enterLamp);
  p->exitSignals = to(exitLamp);
  SceneObject* sensor = volume("Sensor", {50, 0, 0});
  auto* rb = sensor->addComponent<RigidBody>();
  rb->setKinematic(true);
  moveTo(sensor, v);
  frames(2);
  // The direct call puts the filter in the trigger itself to the test, without relying on what the
  // physics reports.
  p->onVolumeEnter(*sensor->getComponent<Collider>());  // whether or not the world reports the pair
  frames(2);
  EXPECT_EQ(enterLamp->signals, 0);
  EXPECT_TRUE(p->inside().empty());

  // A body with a second collider on a child is in the list twice and out after both leave.
  SceneObject* big = body("Big", "Player");
  SceneObject* arm = engine.createObject("Arm", big);
  // The arm has no RigidBody of its own and moves with its parent, so one move brings two
  // colliders into the volume.
  arm->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  moveTo(big, v);
  frames(2);
  EXPECT_EQ(enterLamp->signals, 1);
  EXPECT_EQ(p->inside().size(), 2u);
  moveAway(big);
  frames(2);
  EXPECT_EQ(exitLamp->signals, 1);
  EXPECT_TRUE(p->inside().empty());
}

TEST_F(SignalTriggerTest, PresenceExitOfABodyNeverCountedFiresNothing) {
  SceneObject* v = volume("Room");
  auto* p = v->addComponent<game::TriggerOnPresence>();
  p->exitSignals = to(exitLamp);
  SceneObject* a = body("A", "Player");
  // The list is empty both before and after this call. A trigger that looked only for an empty
  // list would take it for the last one out and send the exit signal.
  p->onVolumeLeave(*a->getComponent<Collider>());
  frames(2);
  EXPECT_EQ(exitLamp->signals, 0);
  EXPECT_FALSE(p->enabled());
}

TEST_F(SignalTriggerTest, TagTriggerFiresForItsTagOrForEveryBodyWhenEmpty) {
  // An empty trigger tag accepts any body, even one without a tag; otherwise the tags have to
  // match.
  struct Case {
    const char* triggerTag;
    const char* bodyTag;
    bool fires;
  } cases[] = {{"Player", "Player", true}, {"Player", "Enemy", false}, {"", "Enemy", true}, {"", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.triggerTag + "' for '" + c.bodyTag + "'");
    // The lamps are shared by all the cases, so the counts start again from zero.
    enterLamp->signals = exitLamp->signals = 0;
    SceneObject* v = volume("Door");
    auto* t = v->addComponent<game::TriggerOnTag>();
    t->triggerTag = c.triggerTag;
    t->enterSignals = to(enterLamp);
    t->exitSignals = to(exitLamp);
    SceneObject* b = body("B", c.bodyTag);
    moveTo(b, v);
    frames(2);
    EXPECT_EQ(enterLamp->signals, c.fires ? 1 : 0);
    EXPECT_EQ(exitLamp->signals, 0);
    moveAway(b);
    frames(2);
    EXPECT_EQ(exitLamp->signals, c.fires ? 1 : 0);
    // The next case puts its door in the same place and uses the same lamps, so an old door left
    // standing could add its signals to the new counts.
    engine.destroyNow(v);
    engine.destroyNow(b);
  }
}

TEST_F(SignalTriggerTest, TagTriggerIgnoresOtherTriggerVolumes) {
  SceneObject* v = volume("Door");
  auto* t = v->addComponent<game::TriggerOnTag>();
  // With an empty tag every body would pass, so only the rule about trigger volumes can keep the
  // count at zero.
  t->triggerTag = "";
  t->enterSignals = to(enterLamp);
  SceneObject* sensor = volume("Sensor", {50, 0, 0});
  sensor->addComponent<RigidBody>()->setKinematic(true);
  moveTo(sensor, v);
  frames(2);
  t->onVolumeEnter(*sensor->getComponent<Collider>());  // whether or not the world reports the pair
  frames(2);
  EXPECT_EQ(enterLamp->signals, 0);
}

TEST_F(SignalTriggerTest, PointerTriggerFiresOnButtonDownAndUpAnywhere) {
  HandSource& h = hands();
  auto* t = engine.createObject("Clicker")->addComponent<game::TriggerOnMouse>();
  t->mouseDownSignals = to(enterLamp);
  t->mouseUpSignals = to(exitLamp);
  // One flag is the button's state at the sample, the other a press and release that both fell
  // between two samples.
  bool held = false, quick = false;
  h.next = [&](InputFrame& f) {
    f.mousePresent = true;
    f.pointerPosition = {5, 5};
    f.buttonsHeld[0] = held;
    f.buttonsClicked[0] = quick;
  };
  frames(2);
  held = true;
  frame();
  frames(5);
  // The button was down for six frames and gave one signal: the trigger answers to the change, not
  // to the state.
  EXPECT_EQ(enterLamp->signals, 1);
  EXPECT_EQ(exitLamp->signals, 0);
  held = false;
  frames(2);
  EXPECT_EQ(exitLamp->signals, 1);
  // Down and up between two frames: both fire in the same frame.
  quick = true;
  frame();
  quick = false;
  frame();
  EXPECT_EQ(enterLamp->signals, 2);
  EXPECT_EQ(exitLamp->signals, 2);
}

TEST_F(SignalTriggerTest, TouchPadTriggerFiresOncePerPressHoweverLongItIsHeld) {
  HandSource& h = hands();
  engine.createObject("Pad")->addComponent<TouchPad>();
  auto* t = engine.createObject("PadTrigger")->addComponent<game::TriggerOnMouseOrJoystick>();
  t->mouseDownSignals = to(enterLamp);
  t->mouseUpSignals = to(exitLamp);
  bool touching = false;
  h.next = [&](InputFrame& f) {
    f.mousePresent = false;
    // The list is built anew at each sample, so the finger is gone in the first frame after
    // touching turns false.
    f.fingers.clear();
    if (touching) f.fingers.push_back({1, {100, 100}});
  };
  frames(5);
  EXPECT_EQ(enterLamp->signals + exitLamp->signals, 0) << "nothing while nothing is touched";
  touching = true;
  // 30 frames are 0.6 s of holding, which must still count as one press.
  frames(30);
  EXPECT_EQ(enterLamp->signals, 1);
  EXPECT_EQ(exitLamp->signals, 0);
  EXPECT_TRUE(t->pressed());
  touching = false;
  frames(5);
  EXPECT_EQ(enterLamp->signals, 1);
  EXPECT_EQ(exitLamp->signals, 1);
  EXPECT_FALSE(t->pressed());
}

TEST_F(SignalTriggerTest, TouchPadTriggerWithoutAPadFiresNothing) {
  HandSource& h = hands();
  auto* t = engine.createObject("PadTrigger")->addComponent<game::TriggerOnMouseOrJoystick>();
  t->mouseDownSignals = to(enterLamp);
  // The same touch fires the trigger in the test above; here the scene has no TouchPad, and that
  // alone must keep it silent.
  h.next = [&](InputFrame& f) { f.fingers = {{1, {100, 100}}}; };
  frames(10);
  EXPECT_EQ(enterLamp->signals, 0);
}

}  // namespace
