#include "trigger_fixture.h"
#include "support/frame_watch.h"

#include "triggers/OneShotSwitch.h"
#include "triggers/TriggerTimer.h"

using namespace platform;
using namespace trigger_test;

namespace {

struct Member {
  const char* type;
  const char* tag;                     // the only tag that fires it
  std::vector<std::string> atCreation; // switches made when it is created
  std::vector<std::string> whenFired;  // in order
  bool removesItself;                  // else it switches its object off
};

const Member kMembers[] = {
    {"Trigger2ON", "Player", {}, {"+zvuk", "+kamni"}, true},
    {"Trigger4ON", "Player", {"-zvuk", "-kamni", "-kamni1", "-kamni2"}, {"+zvuk", "+kamni", "+kamni1", "+kamni2"}, true},
    {"RNDTriger", "Player1", {}, {"+zvuk"}, true},
    {"xTriggerLevel3", "Player", {}, {"+monster", "+cub", "+cub1", "-cub2", "-cub3"}, true},
    {"Trigger2OnOff", "screen", {}, {"+onl", "-offl"}, false},
    {"Trigger4onoff",
     "screen",
     {},
     {"+onl", "+nextlevel", "-offl", "-monstroff", "-monstroff1", "+saundon", "-saundoff"},
     false},
};

// The scene for one member: each target an object named after its field, stored in the
// state the level would give it (off when it is to be switched on, and the other way
// round; on when the trigger hides it at creation), then the trigger volume.
std::string sceneFor(const Member& m) {
  nlohmann::json objects = nlohmann::json::array();
  nlohmann::json trigger = {{"type", m.type}};
  for (const std::string& s : m.whenFired) {
    const std::string field = s.substr(1);
    bool hiddenAtCreation = false;
    for (auto& c : m.atCreation) hiddenAtCreation |= c == "-" + field;
    const bool active = hiddenAtCreation || s[0] == '-';
    objects.push_back({{"name", field}, {"active", active}, {"components", {{{"type", "TestTriggerWitness"}}}}});
    trigger[field] = {{"object", field}};
  }
  objects.push_back({{"name", "Trigger"},
                     {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}, trigger}}});
  return nlohmann::json{{"objects", objects}}.dump();
}

TEST_F(TriggerScriptTest, OneShotSwitchesFireOnceForTheirTagInOrderAndThenGo) {
  const char* tags[] = {"Player", "Player1", "screen", ""};
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.type);
    notes().clear();
    ASSERT_TRUE(load(sceneFor(m)).ok());
    for (const std::string& c : m.atCreation) EXPECT_FALSE(engine.find(c.substr(1))) << c << " hidden at creation";
    notes().clear();
    SceneObject* trig = engine.find("Trigger");
    ObjectRef trigRef(trig);
    auto* sw = as<game::OneShotSwitch>(trig->getComponent(m.type));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(std::string(sw->requiredTag()), m.tag);

    // Every other tag leaves it armed.
    for (const char* tag : tags) {
      if (std::string(tag) == m.tag) continue;
      SceneObject* stranger = body(std::string("Stranger-") + tag, tag);
      moveTo(stranger, trig);
      frames(2);
      engine.destroyNow(stranger);
    }
    EXPECT_FALSE(sw->hasFired());
    EXPECT_TRUE(noted().empty());

    // A switch that removes itself goes at the end of the frame it fires in: its flag is read
    // within that frame.
    bool fired = false;
    SceneObject* watch = engine.createObject("Watch");
    watch->addComponent<testing_support::FrameWatch>()->look = [&fired, watched = Ref<game::OneShotSwitch>(sw)] {
      if (watched) fired = watched->hasFired();
    };
    SceneObject* hero = body("Hero", m.tag);
    moveTo(hero, trig);
    frame();
    EXPECT_TRUE(fired);
    EXPECT_EQ(noted(), m.whenFired);
    if (m.removesItself) {
      EXPECT_FALSE(trigRef) << "removed at the end of the frame it fired in";
    } else {
      ASSERT_TRUE(trigRef);
      EXPECT_FALSE(trigRef->activeSelf());
    }
    engine.destroyNow(hero);
    engine.destroyNow(watch);
  }
}

TEST_F(TriggerScriptTest, TwoPlayersEnteringInOneStepFireItOnce) {
  // zvuk switches itself off again at once, so a second firing would show as a second note.
  ASSERT_TRUE(load(R"({"objects": [
      {"name": "zvuk", "active": false, "components": [{"type": "TestTriggerWitness", "blink": true}]},
      {"name": "kamni", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "Trigger2ON", "zvuk": {"object": "zvuk"}, "kamni": {"object": "kamni"}}]}]})")
                  .ok());
  notes().clear();
  SceneObject* trig = engine.find("Trigger");
  SceneObject* a = body("A", "Player");
  SceneObject* b = body("B", "Player");
  moveTo(a, trig);
  moveTo(b, trig);
  frame();
  EXPECT_EQ(noted(), (std::vector<std::string>{"+zvuk", "-zvuk", "+kamni"}));
}

TEST_F(TriggerScriptTest, UnsetTargetsAreSkippedAndTheRestStillHappens) {
  ASSERT_TRUE(load(R"({"objects": [
      {"name": "kamni", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "Trigger2ON", "kamni": {"object": "kamni"}}]}]})")
                  .ok());
  notes().clear();
  ObjectRef trig(engine.find("Trigger"));
  moveTo(body("Hero", "Player"), trig.get());
  frame();
  EXPECT_EQ(noted(), (std::vector<std::string>{"+kamni"}));
  EXPECT_FALSE(trig);
}

TEST_F(TriggerScriptTest, TriggerTimerStagesItsStonesFromTheEntryAndGoesWithTheLast) {
  ASSERT_TRUE(load(R"({"objects": [
      {"name": "zvuk", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni1", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni2", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "TriggerTimer", "zvuk": {"object": "zvuk"}, "kamni": {"object": "kamni"},
         "kamni1": {"object": "kamni1"}, "kamni2": {"object": "kamni2"}}]}]})")
                  .ok());
  notes().clear();
  ObjectRef trig(engine.find("Trigger"));
  frames(10);
  moveTo(body("Hero", "Player"), trig.get());
  frame();
  ASSERT_EQ(noted(), (std::vector<std::string>{"+zvuk"}));
  const double entry = notes()[0].time;
  double gone = -1;
  while (engine.time().time < entry + 5) {
    frame();
    if (!trig && gone < 0) gone = engine.time().time;
  }
  ASSERT_EQ(noted(), (std::vector<std::string>{"+zvuk", "+kamni", "+kamni1", "+kamni2"}));
  // Each clock resumes in the first frame at or after its time.
  EXPECT_NEAR(notes()[1].time - entry, 1.3, 0.021);
  EXPECT_NEAR(notes()[2].time - entry, 2.3, 0.021);
  EXPECT_NEAR(notes()[3].time - entry, 3.3, 0.021);
  EXPECT_GE(notes()[1].time - entry, 1.3 - 1e-6);
  EXPECT_DOUBLE_EQ(gone, notes()[3].time) << "the trigger goes in the frame of the last stones";
}

}  // namespace
