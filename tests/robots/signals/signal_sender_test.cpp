/*
 * Fires lists of delayed signals from one component and checks who receives which message, in
 * which frame, and what is logged when a receiver is gone. A test fills the emitter's list, fires
 * it, and then runs frames, since deliveries happen only as the engine advances. Listeners write
 * what they get into one shared list, which is emptied before each test. Further tests cover how
 * waiting deliveries end, the events they raise, and how the signal field is loaded from scene
 * data and copied with a spawned object.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/scene_store.h"
#include "robots/signals/SignalSender.h"

using namespace platform;
using game::ReceiverItem;
using game::SignalSender;

namespace {

struct Delivery {
  std::string who;
  std::string what;
  double time;
  int64_t frame;
};
// Kept outside the components so that the record can still be read after a listener or its object
// is destroyed.
std::vector<Delivery> deliveries;

// Answers "OnSignal" and "OnPlay", noting who got what and when.
class Listener : public Component {
public:
  // Scene data names the component by this string, as the loading test below does.
  static constexpr const char* kTypeName = "TestSignalListener";
  static void reflect(TypeBuilder<Listener>& t) {
    t.message("OnSignal", &Listener::onSignal);
    t.message("OnPlay", &Listener::onPlay);
  }
  void note(const char* what) {
    deliveries.push_back({object().name(), what, engine().time().time, engine().time().frameCount});
  }
  void onSignal() { note("OnSignal"); }
  void onPlay() { note("OnPlay"); }
};
COGMARCH_REGISTER(Listener)

// Any component with a signal field: here, one that fires on request.
class Emitter : public Component {
public:
  static constexpr const char* kTypeName = "TestSignalEmitter";
  // Reflecting the field is what lets scene data fill the whole signal list of a component.
  static void reflect(TypeBuilder<Emitter>& t) { t.field("signals", &Emitter::signals); }
  SignalSender signals;
  // Passes the component itself as sender; its object name and type name turn up in the warnings
  // and events checked below.
  void fire() { signals.SendSignals(*this); }
};
COGMARCH_REGISTER(Emitter)

struct SignalTest : ::testing::Test {
  Engine engine;
  Emitter* emitter = nullptr;
  void SetUp() override {
    // The list is global, so entries of an earlier test would otherwise be counted here.
    deliveries.clear();
    emitter = engine.createObject("Door")->addComponent<Emitter>();
  }
  SceneObject* listener(const std::string& name) {
    SceneObject* o = engine.createObject(name);
    o->addComponent<Listener>();
    return o;
  }
  // Appends to the emitter's list, so the order of calls is the list order. A null receiver makes
  // an entry aimed at nobody.
  void entry(SceneObject* receiver, float delay, std::string action = "OnSignal") {
    ReceiverItem item;
    item.receiver = receiver;
    item.delay = delay;
    item.action = std::move(action);
    emitter->signals.receivers.push_back(item);
  }
  void frame() { engine.runFrame(0.02f); }  // 0.02 s frames keep the times exact
  void seconds(double s) { engine.runSeconds(s, 0.02f); }
  // Flattens the record to "who:what" strings, so one comparison checks receivers, messages and
  // their order together.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (auto& d : deliveries) out.push_back(d.who + ":" + d.what);
    return out;
  }
};

TEST_F(SignalTest, DefaultsAreAnEmptyListOfOnSignalEntriesWithoutDelay) {
  ReceiverItem item;
  EXPECT_EQ(item.action, "OnSignal");
  EXPECT_EQ(item.delay, 0.0f);
  EXPECT_FALSE(item.receiver);
  SignalSender s;
  EXPECT_FALSE(s.onlyOnce);
  EXPECT_TRUE(s.receivers.empty());
  EXPECT_FALSE(s.fired());
}

TEST_F(SignalTest, EmptyListStillCountsAsAFiringSoOnlyOnceCanNeverFireAgain) {
  emitter->signals.onlyOnce = true;
  emitter->fire();
  EXPECT_TRUE(emitter->signals.fired());
  // The entry is added after the first firing, so only a second firing could reach it. The spent
  // flag blocks that one.
  entry(listener("Lamp"), 0);
  emitter->fire();
  seconds(0.5);
  EXPECT_TRUE(deliveries.empty());
}

TEST_F(SignalTest, OnlyOnceOffDeliversEveryFiringOnItsOwnClock) {
  entry(listener("Lamp"), 1.0f);
  emitter->fire();  // t = 0
  for (int i = 0; i < 5; ++i) frame();
  emitter->fire();  // t = 0.1, while the first delivery still waits
  seconds(1.5);
  ASSERT_EQ(deliveries.size(), 2u);
  // Five frames of 0.02 s separate the firings, so the one second delays end at 1.0 and 1.1. A
  // clock shared by both firings would give other times.
  EXPECT_NEAR(deliveries[0].time, 1.0, 1e-6);
  EXPECT_NEAR(deliveries[1].time, 1.1, 1e-6);
}

TEST_F(SignalTest, OnlyOnceDeliversTheFirstFiringOnly) {
  emitter->signals.onlyOnce = true;
  entry(listener("Lamp"), 0);
  emitter->fire();
  // Fired again before any frame has run: the flag must be set by the firing itself, not by its
  // delivery.
  emitter->fire();
  frame();
  frame();
  emitter->fire();
  frame();
  EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(SignalTest, EntriesArriveInOrderOfTheirDelaysThenOfTheList) {
  entry(listener("Two"), 2);
  entry(listener("Zero"), 0);
  entry(listener("One"), 1);
  // Has the same delay as the entry before it, so only the place in the list decides between the
  // two.
  entry(listener("AlsoOne"), 1);
  emitter->fire();
  seconds(2.5);
  EXPECT_EQ(order(), (std::vector<std::string>{"Zero:OnSignal", "One:OnSignal", "AlsoOne:OnSignal", "Two:OnSignal"}));
}

TEST_F(SignalTest, ZeroDelayIsDeliveredInALaterFrameNeverInsideTheFiring) {
  entry(listener("Lamp"), 0);
  frame();
  // Noted before firing, so that the delivery can be pinned to exactly the next frame.
  const int64_t firedIn = engine.time().frameCount;
  emitter->fire();
  EXPECT_TRUE(deliveries.empty());
  frame();
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].frame, firedIn + 1);
}

TEST_F(SignalTest, TheActionNamesTheMessage) {
  entry(listener("Door2"), 0, "OnPlay");
  emitter->fire();
  frame();
  EXPECT_EQ(order(), (std::vector<std::string>{"Door2:OnPlay"}));
}

TEST_F(SignalTest, MissingOrDestroyedReceiverWarnsWithTheSenderAndTheOthersStillArrive) {
  SceneObject* doomed = listener("Doomed");
  entry(nullptr, 0);
  entry(doomed, 0.5f, "OnPlay");
  entry(listener("Lamp"), 0.5f);
  LogCapture logs(engine.log());
  emitter->fire();
  // Destroyed after the firing but before its delivery is due at 0.5 s, so the receiver has to be
  // looked up at delivery time.
  engine.destroyNow(doomed);
  seconds(1);
  EXPECT_EQ(order(), (std::vector<std::string>{"Lamp:OnSignal"}));
  std::vector<std::string> warnings;
  for (auto& l : logs.lines())
    if (l.level == LogLevel::Warning) {
      warnings.push_back(l.text);
      // The log context is the sending object, because a missing receiver has no object to point
      // to.
      EXPECT_EQ(l.context.get(), &emitter->object());
    }
  // Delay order again: the null entry warns at once, the destroyed one half a second later. Each
  // text carries the entry's action, the sender's name and its component type.
  EXPECT_EQ(warnings, (std::vector<std::string>{"No receiver of signal \"OnSignal\" on object Door (TestSignalEmitter)",
                                                "No receiver of signal \"OnPlay\" on object Door (TestSignalEmitter)"}));
}

TEST_F(SignalTest, ReceiverWithoutTheMethodGivesTheRequiredReceiverErrorOnce) {
  SceneObject* mute = engine.createObject("Mute");
  entry(mute, 0, "OnSignal");
  entry(listener("Lamp"), 0);
  LogCapture logs(engine.log());
  emitter->fire();
  seconds(0.5);
  // A receiver that exists but has no such method is a different case from a missing one: it gives
  // an error and no warning.
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "OnSignal"));
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"Lamp:OnSignal"}));
}

TEST_F(SignalTest, DeactivatingOrDestroyingTheSenderDropsWaitingDeliveriesSilently) {
  entry(listener("Lamp"), 1);
  LogCapture logs(engine.log());
  emitter->fire();
  seconds(0.5);
  emitter->object().setActive(false);
  // Runs to 1.5 s, past the moment at 1 s when the delivery would have been due.
  seconds(1);
  EXPECT_TRUE(deliveries.empty());

  // Switched on again, it fires anew; destroying it drops that firing too.
  emitter->object().setActive(true);
  emitter->fire();
  engine.destroy(&emitter->object());
  seconds(1.5);
  EXPECT_TRUE(deliveries.empty());
  // Dropped deliveries must leave no trace at all, neither a warning nor an error.
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(SignalTest, DisablingTheSenderKeepsItsDeliveries) {
  entry(listener("Lamp"), 0.2f);
  emitter->fire();
  // Only the component is disabled here and its object stays active, in contrast to the test above
  // where the whole object is switched off.
  emitter->setEnabled(false);
  seconds(0.5);
  EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(SignalTest, AWaitingDeliveryKeepsTheEntryAsItWasWhenFired) {
  entry(listener("Lamp"), 0.2f);
  emitter->fire();
  // Changes both the entry and the list while the delivery waits. The old action still arrives, so
  // the delivery must hold its own copy and not a reference into the list.
  emitter->signals.receivers[0].action = "OnPlay";
  emitter->signals.receivers.clear();  // the list's storage goes away too
  seconds(0.5);
  EXPECT_EQ(order(), (std::vector<std::string>{"Lamp:OnSignal"}));
}

TEST_F(SignalTest, EachDeliveryIsAnEventForScriptedRuns) {
  std::vector<nlohmann::json> seen;
  // Sees each engine event; the filter keeps the signal ones, so other kinds do not disturb the
  // count.
  engine.events().observer = [&](const nlohmann::json& e) {
    if (e.value("kind", "") == "signal") seen.push_back(e);
  };
  entry(listener("Lamp"), 0, "OnPlay");
  entry(nullptr, 0);
  LogCapture logs(engine.log());
  emitter->fire();
  frame();
  ASSERT_EQ(seen.size(), 1u) << "only deliveries to a live receiver";
  EXPECT_EQ(seen[0].value("sender", ""), "Door");
  EXPECT_EQ(seen[0].value("component", ""), "TestSignalEmitter");
  EXPECT_EQ(seen[0].value("receiver", ""), "Lamp");
  EXPECT_EQ(seen[0].value("action", ""), "OnPlay");
}

TEST_F(SignalTest, SceneFilesFillSignalFieldsAndRefuseTheFiredFlag) {
  auto report = engine.scenes().loadFromJson(nlohmann::json::parse(R"({"objects": [
      {"name": "Lamp", "components": [{"type": "TestSignalListener"}]},
      {"name": "Switch", "components": [{"type": "TestSignalEmitter", "signals": {"onlyOnce": true, "receivers": [
        {"receiver": {"object": "Lamp"}, "delay": 0.25},
        {"receiver": {"object": "Lamp"}, "action": "OnPlay"}]}}]},
      {"name": "Bad", "components": [{"type": "TestSignalEmitter", "signals": {"hasFired": true}}]}
    ]})"),
                                                "signals");
  // The single error belongs to the third object, which tries to set the fired flag. The first two
  // objects load in spite of it.
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("read-only"), std::string::npos) << report.errors[0];
  deliveries.clear();
  auto* sw = engine.find("Switch")->getComponent<Emitter>();
  ASSERT_EQ(sw->signals.receivers.size(), 2u);
  EXPECT_TRUE(sw->signals.onlyOnce);
  EXPECT_EQ(sw->signals.receivers[0].action, "OnSignal");
  // The receiver was written as an object name and must have been resolved to the loaded object.
  EXPECT_EQ(sw->signals.receivers[0].receiver.get(), engine.find("Lamp"));
  sw->fire();
  seconds(0.5);
  // The second entry gives no delay and so takes 0, which puts it ahead of the first one at 0.25
  // s.
  EXPECT_EQ(order(), (std::vector<std::string>{"Lamp:OnPlay", "Lamp:OnSignal"}));
}

TEST_F(SignalTest, ASpawnedCopyAimsAtTheCopiedReceiverInsideItsOwnTree) {
  SceneObject* rig = engine.createObject("Rig");
  auto* inner = listener("Bulb");
  inner->setParent(rig);
  auto* e = rig->addComponent<Emitter>();
  ReceiverItem item;
  item.receiver = inner;
  e->signals.receivers.push_back(item);
  SceneObject* copy = engine.spawn(*rig);
  auto* ce = copy->getComponent<Emitter>();
  ASSERT_EQ(ce->signals.receivers.size(), 1u);
  // The copied entry must point at the copied Bulb. If it kept the old target, firing the copy
  // would signal the original rig.
  EXPECT_EQ(ce->signals.receivers[0].receiver.get(), copy->child(0));
}

}  // namespace
