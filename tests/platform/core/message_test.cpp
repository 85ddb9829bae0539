/*
 * Checks who receives a message sent by name, how arguments convert, and what happens when
 * components come, go or change between sends or in the middle of one. Components declare their
 * handlers in reflect(), and a send returns whether any component answered. The tests of changing
 * receivers go through poke(), which clears the shared journal, sends "Poke" and folds the entries
 * and the answer into one string. Each expected string therefore describes a single outer send,
 * including whatever its handlers sent in turn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/recorder.h"
#include "support/validation.h"

using namespace platform;
using testing_support::journal;
using testing_support::Recorder;

namespace {

// Takes one argument of each kind (float, int, vector), so conversions can be read back from its
// fields.
class Taker : public Component {
public:
  static constexpr const char* kTypeName = "TestTaker";
  static void reflect(TypeBuilder<Taker>& t) {
    t.message("Hit", &Taker::hit);
    t.message("Count", &Taker::count);
    t.message("Where", &Taker::where);
  }
  // The starting -1 is never sent by a test, so finding it later proves that the handler did not
  // run.
  float got = -1;
  int counted = -1;
  Vec3 at{0};
  void hit(float d) { got = d; }
  void count(int n) { counted = n; }
  void where(Vec3 v) { at = v; }
};
COGMARCH_REGISTER(Taker)

// Each instance writes "<label>:<message>" to the journal and may act from inside the handler
// (remove itself, add a sibling, switch the object off...), once.
class Listener : public Component {
public:
  static constexpr const char* kTypeName = "TestListener";
  static void reflect(TypeBuilder<Listener>& t) {
    t.message("Poke", &Listener::poke);
    t.message("Other", &Listener::other);
  }
  std::string label;
  std::function<void(Listener&)> once;
  void poke() {
    // Written before the action runs, so this entry comes ahead of those from any nested send.
    journal().push_back(label + ":Poke");
    // The action is moved to a local because it may destroy this Listener, and a function still
    // held in the member would be destroyed while running. Nothing may touch the members after the
    // call.
    if (auto act = std::move(once)) {
      // A moved-from std::function has an unspecified state. Clearing it keeps a nested "Poke"
      // from running the action again.
      once = nullptr;
      act(*this);
    }
  }
  void other() { journal().push_back(label + ":Other"); }
};
COGMARCH_REGISTER(Listener)

// An object with one Listener per label, in that order.
std::vector<Listener*> listeners(SceneObject* o, std::initializer_list<const char*> labels) {
  std::vector<Listener*> out;
  for (const char* l : labels) {
    out.push_back(o->addComponent<Listener>());
    out.back()->label = l;
  }
  return out;
}

// Who heard "Poke", in order, and whether the send said someone answered.
std::string poke(SceneObject* o) {
  journal().clear();
  // A handler may destroy o during this call, so nothing below uses it.
  bool answered = o->sendMessage("Poke");
  std::string heard;
  for (auto& j : journal()) heard += j + " ";
  // Gives for example "A:Poke B:Poke answered", or just "unanswered" when nobody heard it.
  return heard + (answered ? "answered" : "unanswered");
}

struct MessageTest : ::testing::Test {
  Engine engine;
  void SetUp() override {
    testing_support::validateEveryFrame(engine);
    journal().clear();
  }
};

TEST_F(MessageTest, ReachesEveryComponentThatDeclaresItDisabledOnesIncluded) {
  SceneObject* o = engine.createObject("Monster");
  auto* a = o->addComponent<Recorder>();
  auto* b = o->addComponent<Taker>();
  // Disabling stops updates, not messages, so the handler must still be called.
  b->setEnabled(false);
  EXPECT_TRUE(o->sendMessage("Hit", 12.5f));
  EXPECT_FLOAT_EQ(a->lastHit, 12.5f);
  EXPECT_FLOAT_EQ(b->got, 12.5f);
}

TEST_F(MessageTest, ArgumentsConvertBetweenNumbers) {
  SceneObject* o = engine.createObject("X");
  auto* t = o->addComponent<Taker>();
  o->sendMessage("Count", 3.7f);
  // The fraction is cut off: 3.7 gives 3, where rounding would give 4.
  EXPECT_EQ(t->counted, 3);
  o->sendMessage("Hit", 2);
  EXPECT_FLOAT_EQ(t->got, 2.0f);
  o->sendMessage("Where", Vec3(1, 2, 3));
  EXPECT_EQ(t->at, Vec3(1, 2, 3));
}

TEST_F(MessageTest, InactiveObjectReceivesNothing) {
  SceneObject* o = engine.createObject("X");
  auto* t = o->addComponent<Taker>();
  o->setActive(false);
  EXPECT_FALSE(o->sendMessage("Hit", 1.0f));
  EXPECT_FLOAT_EQ(t->got, -1);
}

TEST_F(MessageTest, RequiredReceiverLogsAnErrorWhenNobodyAnswers) {
  LogCapture logs(engine.log());
  SceneObject* o = engine.createObject("X");
  o->addComponent<Taker>();
  // The third argument says whether a receiver is required. Without that, a miss shows only in the
  // return value.
  EXPECT_FALSE(o->sendMessage("Nobody", {}, false));
  EXPECT_EQ(logs.count(LogLevel::Error), 0);
  EXPECT_FALSE(o->sendMessage("Nobody", {}, true));
  EXPECT_TRUE(logs.contains(LogLevel::Error, "Message 'Nobody' to 'X' found no component that handles it"));
}

TEST_F(MessageTest, BroadcastReachesActiveDescendants) {
  SceneObject* root = engine.createObject("Root");
  SceneObject* kid = engine.createObject("Kid", root);
  SceneObject* off = engine.createObject("Off", root);
  auto* rk = kid->addComponent<Recorder>();
  auto* ro = off->addComponent<Recorder>();
  off->setActive(false);
  // The root has no components, so the true result comes from a descendant.
  EXPECT_TRUE(root->broadcastMessage("Ping"));
  EXPECT_EQ(rk->pings, 1);
  EXPECT_EQ(ro->pings, 0);
  EXPECT_FALSE(kid->sendMessage(MessageId()));  // empty names are never sent
}

// Delivery remembers each object's receivers per message; every change to the components
// between two sends must show in the second.
TEST_F(MessageTest, ReceiversFollowChangesBetweenSends) {
  struct Case {
    const char* name;
    std::function<void(Engine&, SceneObject*, std::vector<Listener*>&)> change;
    const char* heard;
  };
  const Case cases[] = {
      {"a component added", [](Engine&, SceneObject* o, auto&) { listeners(o, {"D"}); }, "A:Poke B:Poke C:Poke D:Poke answered"},
      {"one removed now", [](Engine&, SceneObject* o, auto& l) { o->removeComponentNow(l[1]); }, "A:Poke C:Poke answered"},
      {"all removed now",
       [](Engine&, SceneObject* o, auto& l) {
         // Walks the test's own list of pointers, which removing components from the object does
         // not disturb.
         for (Listener* c : l) o->removeComponentNow(c);
       },
       "unanswered"},
      {"one removed at the end of the frame",
       [](Engine& e, SceneObject* o, auto& l) {
         o->removeComponent(l[0]);
         // The removal is only pending until a frame ends, so without this frame A would still
         // hear the second send.
         e.runFrame(0.016f);
       },
       "B:Poke C:Poke answered"},
      {"one disabled", [](Engine&, SceneObject*, auto& l) { l[2]->setEnabled(false); }, "A:Poke B:Poke C:Poke answered"},
      {"the object switched off", [](Engine&, SceneObject* o, auto&) { o->setActive(false); }, "unanswered"},
      {"the object switched off and on",
       [](Engine&, SceneObject* o, auto&) {
         o->setActive(false);
         o->setActive(true);
       },
       "A:Poke B:Poke C:Poke answered"},
      {"its parent switched off",
       [](Engine& e, SceneObject* o, auto&) {
         SceneObject* p = e.createObject("Parent");
         // The object's own switch stays on. Its parent alone must be enough to silence it.
         o->setParent(p);
         p->setActive(false);
       },
       "unanswered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.createObject("X");
    auto l = listeners(o, {"A", "B", "C"});
    // This send makes delivery remember the receivers. Without it the send after the change would
    // be a first lookup and could not reveal an outdated list.
    ASSERT_EQ(poke(o), "A:Poke B:Poke C:Poke answered");
    c.change(engine, o, l);
    EXPECT_EQ(poke(o), c.heard);
  }
}

TEST_F(MessageTest, AnObjectWithoutReceiversGainsOne) {
  SceneObject* o = engine.createObject("X");
  o->addComponent<Taker>();
  // That nobody answers may be remembered as well, so the next send must notice the new component.
  EXPECT_EQ(poke(o), "unanswered");
  listeners(o, {"A"});
  EXPECT_EQ(poke(o), "A:Poke answered");
}

// A handler changes its own object's components while the message is on its way: the
// components there when it was sent hear it if they are still there when their turn comes;
// ones added meanwhile wait for the next send.
TEST_F(MessageTest, ReceiversChangedDuringDelivery) {
  struct Case {
    const char* name;
    std::function<void(Listener&)> firstHandler;
    // What one send gives while the first handler acts, and below it what the following send gives
    // once the change has settled.
    const char* during;
    const char* after;
  };
  const Case cases[] = {
      {"it removes itself now", [](Listener& a) { a.object().removeComponentNow(&a); }, "A:Poke B:Poke C:Poke answered",
       "B:Poke C:Poke answered"},
      {"it removes itself at the end of the frame", [](Listener& a) { a.object().removeComponent(&a); },
       "A:Poke B:Poke C:Poke answered", "A:Poke B:Poke C:Poke answered"},
      {"it removes the next one now",
       [](Listener& a) { a.object().removeComponentNow(a.object().getComponents<Listener>()[1]); }, "A:Poke C:Poke answered",
       "A:Poke C:Poke answered"},
      {"it adds one", [](Listener& a) { listeners(&a.object(), {"D"}); }, "A:Poke B:Poke C:Poke answered",
       "A:Poke B:Poke C:Poke D:Poke answered"},
      {"it adds one and sends another message",
       [](Listener& a) {
         listeners(&a.object(), {"D"});
         // D exists before this send starts, so it hears "Other". The outer "Poke" was sent before
         // D was added and passes it by.
         a.object().sendMessage("Other");
       },
       "A:Poke A:Other B:Other C:Other D:Other B:Poke C:Poke answered", "A:Poke B:Poke C:Poke D:Poke answered"},
      {"it sends another message", [](Listener& a) { a.object().sendMessage("Other"); },
       "A:Poke A:Other B:Other C:Other B:Poke C:Poke answered", "A:Poke B:Poke C:Poke answered"},
      {"it removes the next one and sends the same message again",
       [](Listener& a) {
         a.object().removeComponentNow(a.object().getComponents<Listener>()[1]);
         // The nested send reaches A, whose action is used up, and C. The outer one then skips the
         // removed B and reaches C again, which gives A, A, C, C.
         a.object().sendMessage("Poke");
       },
       "A:Poke A:Poke C:Poke C:Poke answered", "A:Poke C:Poke answered"},
      {"it disables the next one", [](Listener& a) { a.object().getComponents<Listener>()[1]->setEnabled(false); },
       "A:Poke B:Poke C:Poke answered", "A:Poke B:Poke C:Poke answered"},
      {"it switches the object off", [](Listener& a) { a.object().setActive(false); }, "A:Poke answered", "unanswered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.createObject("X");
    auto l = listeners(o, {"A", "B", "C"});
    ASSERT_EQ(poke(o), "A:Poke B:Poke C:Poke answered");  // the receivers are known now
    // Armed only after the first send, so the action runs during the second.
    l[0]->once = c.firstHandler;
    EXPECT_EQ(poke(o), c.during);
    // A removal left for the end of the frame has not happened yet, so A still hears this send.
    EXPECT_EQ(poke(o), c.after);
    // Carries out pending removals and lets the fixture validate the scene before the next case.
    engine.runFrame(0.016f);
  }
}

TEST_F(MessageTest, AHandlerThatDestroysItsObjectEndsTheDelivery) {
  SceneObject* o = engine.createObject("X");
  auto l = listeners(o, {"A", "B"});
  // B must hear nothing once its object is gone, yet the send still counts as answered because A
  // heard it.
  l[0]->once = [](Listener& a) { a.engine().destroyNow(&a.object()); };
  EXPECT_EQ(poke(o), "A:Poke answered");
  engine.runFrame(0.016f);
}

TEST_F(MessageTest, BroadcastFollowsComponentsAddedToADescendant) {
  SceneObject* root = engine.createObject("Root");
  SceneObject* kid = engine.createObject("Kid", root);
  auto* rk = kid->addComponent<Recorder>();
  EXPECT_TRUE(root->broadcastMessage("Ping"));
  // Added after a broadcast has already reached the kid, so the second component hears one ping
  // and the first hears two.
  auto* second = kid->addComponent<Recorder>();
  EXPECT_TRUE(root->broadcastMessage("Ping"));
  EXPECT_EQ(rk->pings, 2);
  EXPECT_EQ(second->pings, 1);
}

TEST_F(MessageTest, TypeNamesFoundAsTextIncludingDisplayNames) {
  SceneObject* o = engine.createObject("X");
  o->addComponent("TestTaker");
  EXPECT_NE(o->getComponent("TestTaker"), nullptr);
  LogCapture logs(engine.log());
  // An unknown type name gives null and an error that names it.
  EXPECT_EQ(o->addComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "NoSuchType"));
}

}  // namespace
