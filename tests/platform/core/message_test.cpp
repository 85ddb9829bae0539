#include <gtest/gtest.h>

#include "support/recorder.h"
#include "support/validation.h"

using namespace platform;
using testing_support::journal;
using testing_support::Recorder;

namespace {

class Taker : public Component {
public:
  static constexpr const char* kTypeName = "TestTaker";
  static void reflect(TypeBuilder<Taker>& t) {
    t.message("Hit", &Taker::hit);
    t.message("Count", &Taker::count);
    t.message("Where", &Taker::where);
  }
  float got = -1;
  int counted = -1;
  Vec3 at{0};
  void hit(float d) { got = d; }
  void count(int n) { counted = n; }
  void where(Vec3 v) { at = v; }
};
COGMARCH_REGISTER(Taker)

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
  b->setEnabled(false);
  EXPECT_TRUE(o->sendMessage("Hit", 12.5f));
  EXPECT_FLOAT_EQ(a->lastHit, 12.5f);
  EXPECT_FLOAT_EQ(b->got, 12.5f);
}

TEST_F(MessageTest, ArgumentsConvertBetweenNumbers) {
  SceneObject* o = engine.createObject("X");
  auto* t = o->addComponent<Taker>();
  o->sendMessage("Count", 3.7f);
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
  EXPECT_TRUE(root->broadcastMessage("Ping"));
  EXPECT_EQ(rk->pings, 1);
  EXPECT_EQ(ro->pings, 0);
  EXPECT_FALSE(kid->sendMessage(MessageId()));  // empty names are never sent
}

TEST_F(MessageTest, TypeNamesFoundAsTextIncludingDisplayNames) {
  SceneObject* o = engine.createObject("X");
  o->addComponent("TestTaker");
  EXPECT_NE(o->getComponent("TestTaker"), nullptr);
  LogCapture logs(engine.log());
  EXPECT_EQ(o->addComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(logs.contains(LogLevel::Error, "NoSuchType"));
}

}  // namespace
