// The scare triggers: monsters, sounds and lights switched in and out as the player walks
// in (once, or on every visit), and the fall of stones staged while the player stands inside.

#include "trigger_fixture.h"

#include "triggers/DeadBahh.h"
#include "triggers/OneShotSwitch.h"

using namespace platform;
using namespace trigger_test;

namespace {

// The names serve both as the trigger's field names and as the names of the scene objects, so a
// row has to spell them exactly as the component does.
struct Scare {
  const char* type;
  std::vector<std::string> atCreation;  // "+name" switched on, "-name" off, when it is created
  std::vector<std::string> whenFired;   // in order
  double removedAfter;                  // seconds from the firing; below 0: it stays
};

// The order counts: the room sound test picks FirstMonstrs by its index, 4. LifeMonstr and
// Level3Monstr switch at creation and switch the same objects back when fired, so both lists name
// the same fields.
const Scare kScares[] = {
    {"FirstMonstr", {}, {"+monster", "+cub", "+cub1", "-cub2"}, 0},
    {"FirstMonstr1", {}, {"-zvuk"}, 0},
    {"FirstMonstr2", {}, {"+zvuk"}, 0},
    {"FirstMonstr11", {"-zvuk"}, {"+zvuk"}, 0},
    {"FirstMonstrs", {"-zvuk"}, {"+zvuk"}, -1},
    {"LifeMonstr", {"+monster", "+cub", "+cub1"}, {"-monster", "-cub", "-cub1"}, 0},
    {"LifeMonstr1", {}, {"-monster", "+monsterr"}, 0},
    {"Level3Monstr", {"-monstr", "-svet"}, {"+monstr", "+svet"}, 1},
};

struct ScareTest : TriggerScriptTest {
  // Any object by name, switched off or not.
  SceneObject* named(const std::string& name) {
    // engine.find passes over objects that are switched off, so the whole list is walked to read
    // the state of a hidden target.
    for (SceneObject* o : engine.allObjects())
      if (o->name() == name) return o;
    // Callers use the result without a check, so the name must be one that the row put in the
    // scene.
    return nullptr;
  }
  // Each target an object named after its field, stored in the state opposite to the one
  // the trigger first gives it, so that every switch shows; then the trigger volume.
  void loadScare(const Scare& s) {
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json trigger = {{"type", s.type}};
    // The first mention of a field settles its stored state, and later mentions are skipped. For
    // FirstMonstrs, "-zvuk" stores zvuk switched on, and the "+zvuk" from the firing list then
    // adds nothing.
    auto add = [&](const std::string& sw) {
      const std::string field = sw.substr(1);
      if (trigger.contains(field)) return;
      objects.push_back({{"name", field}, {"active", sw[0] == '-'}, {"components", {{{"type", "TestTriggerWitness"}}}}});
      trigger[field] = {{"object", field}};
    };
    // The creation list has to go first. If Level3Monstr's "+monstr" were added before its
    // "-monstr", the object would be stored off and the switch made at creation would not show.
    for (auto& sw : s.atCreation) add(sw);
    for (auto& sw : s.whenFired) add(sw);
    objects.push_back({{"name", "Trigger"},
                       {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}, trigger}}});
    // ASSERT_TRUE returns without a value, so this helper must stay void. A failed load ends the
    // helper, not the test that called it.
    ASSERT_TRUE(load(nlohmann::json{{"objects", objects}}.dump()).ok());
  }
};

TEST_F(ScareTest, EachScareSwitchesItsObjectsForThePlayerOnlyAndThenGoesOrStays) {
  for (const Scare& s : kScares) {
    SCOPED_TRACE(s.type);
    loadScare(s);
    // The scene stored the opposite state, so a match here proves that the trigger did the
    // switching while it was being created.
    for (const std::string& sw : s.atCreation) EXPECT_EQ(named(sw.substr(1))->activeSelf(), sw[0] == '+') << sw;
    // The reference turns false once the object is destroyed, which lets the checks below ask
    // whether the trigger is still there.
    ObjectRef trig(engine.find("Trigger"));
    auto* scare = as<game::OneShotSwitch>(trig->getComponent(s.type));
    ASSERT_NE(scare, nullptr);
    frames(2);
    // Drops the notes made by loading and by the switches at creation, so that only what a visitor
    // causes is compared below.
    notes().clear();

    SceneObject* stranger = body("Stranger", "Enemy");
    moveTo(stranger, trig.get());
    frames(3);
    EXPECT_TRUE(noted().empty()) << "only the player sets it off";
    // The stranger is taken out before the hero comes, so the firing can only be the hero's doing.
    engine.destroyNow(stranger);

    SceneObject* hero = body("Hero", "Player");
    moveTo(hero, trig.get());
    frame();
    // The clock is read after the single frame in which the hero enters, and the removal delay is
    // measured from here.
    const double fired = engine.time().time;
    EXPECT_EQ(noted(), s.whenFired);
    // A switch removed in the frame it fired is gone with its component: ask only a live one.
    if (trig) {
      EXPECT_TRUE(scare->hasFired());
    }
    if (s.removedAfter == 0) {
      EXPECT_FALSE(trig) << "gone at the end of the frame it fired in";
    } else if (s.removedAfter > 0) {
      // The trigger must outlive the frame it fired in. The loop then ends at its removal or after
      // 3 seconds, so a trigger that stays on gives about 3 instead of 1 and fails the check.
      ASSERT_TRUE(trig);
      while (trig && engine.time().time < fired + 3) frame();
      // Time moves in frames of 0.02 s, so the removal may be seen one frame off; 0.021 allows for
      // that and a little rounding.
      EXPECT_NEAR(engine.time().time - fired, s.removedAfter, 0.021);
    } else {
      // 100 frames are 2 seconds, twice the longest removal delay in the table.
      frames(100);
      EXPECT_TRUE(trig);
    }
    EXPECT_EQ(noted(), s.whenFired) << "once while the player stays";
    engine.destroyNow(hero);
  }
}

TEST_F(ScareTest, AScareWithAnUnsetTargetSaysWhichAndStillSwitchesTheRest) {
  // The capture has to be in place before the load, because the warnings are expected as soon as
  // the load returns, with no frame run.
  platform::LogCapture logs(engine.log());
  ASSERT_TRUE(load(R"({"objects": [
      {"name": "monster", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "FirstMonstr", "monster": {"object": "monster"}}]},
      {"name": "Older", "position": [10, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Trigger2ON"}]}]})")
                  .ok());
  for (const char* field : {"cub", "cub1", "cub2"})
    EXPECT_TRUE(logs.contains(LogLevel::Warning, std::string("The FirstMonstr trigger has no ") + field +
                                                     " to switch: Trigger"))
        << field;
  EXPECT_FALSE(logs.contains(LogLevel::Warning, "monster to switch"));
  // Three is the exact total: cub, cub1 and cub2 of FirstMonstr. Trigger2ON on Older has no
  // targets set either and must add nothing.
  EXPECT_EQ(logs.count(LogLevel::Warning), 3) << "the older switch triggers skip unset targets quietly";
  notes().clear();
  // Older spans x from 9 to 11, so a hero at the origin enters only the first volume.
  moveTo(body("Hero", "Player"), engine.find("Trigger"));
  frame();
  EXPECT_EQ(noted(), std::vector<std::string>{"+monster"});
}

TEST_F(ScareTest, TheRoomSoundPlaysOnEveryVisitAndStopsWhenThePlayerLeaves) {
  loadScare(kScares[4]);
  // Guards the index above: if the table is reordered, the test stops here instead of checking
  // another trigger.
  ASSERT_STREQ(kScares[4].type, "FirstMonstrs");
  SceneObject* trig = engine.find("Trigger");
  SceneObject* hero = body("Hero", "Player");
  SceneObject* stranger = body("Stranger", "Enemy");
  notes().clear();
  for (int visit = 0; visit < 3; ++visit) {
    moveTo(hero, trig);
    frames(3);
    // The stranger comes and goes while the hero is still inside. If its leaving counted, an extra
    // "-zvuk" would show up in the list.
    moveTo(stranger, trig);
    frames(2);
    moveAway(stranger);  // someone else leaving changes nothing
    frames(2);
    moveAway(hero);
    frames(3);
  }
  // Three visits give three pairs. The trigger is neither used up by the first visit nor set off
  // by the stranger.
  EXPECT_EQ(noted(), (std::vector<std::string>{"+zvuk", "-zvuk", "+zvuk", "-zvuk", "+zvuk", "-zvuk"}));
}

TEST_F(ScareTest, TheStonesFallOnTheirClockOnceThePlayerStandsInsideAndTheTriggerGoesWithTheLast) {
  ASSERT_TRUE(load(R"({"objects": [
      {"name": "zvuk", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni1", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni2", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni3", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "kamni4", "active": false, "components": [{"type": "TestTriggerWitness"}]},
      {"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
        {"type": "DeadBahh", "zvuk": {"object": "zvuk"}, "kamni": {"object": "kamni"}, "kamni1": {"object": "kamni1"},
         "kamni2": {"object": "kamni2"}, "kamni3": {"object": "kamni3"}, "kamni4": {"object": "kamni4"}}]}]})")
                  .ok());
  notes().clear();
  ObjectRef trig(engine.find("Trigger"));
  SceneObject* stranger = body("Stranger", "Enemy");
  moveTo(stranger, trig.get());
  // 20 frames are 0.4 s with only the stranger inside, which must not start the clock. It stays
  // there when the hero enters.
  frames(20);
  EXPECT_TRUE(noted().empty());
  moveTo(body("Hero", "Player"), trig.get());
  frame();
  ASSERT_EQ(noted(), std::vector<std::string>{"+zvuk"});
  // The sound comes on in the frame of entry, so the time of its note is the zero point for the
  // stones.
  const double entry = notes()[0].time;
  double gone = -1;
  // Ten seconds run well past the last delay, 4.9, so a late or repeated switch would also be
  // noted. If the trigger never goes, gone stays at -1 and the last check fails.
  while (engine.time().time < entry + 10) {  // the player stays all along
    frame();
    if (!trig && gone < 0) gone = engine.time().time;
  }
  ASSERT_EQ(noted(), (std::vector<std::string>{"+zvuk", "+kamni", "+kamni1", "+kamni2", "+kamni3", "+kamni4"}));
  const double delays[] = {game::DeadBahh::kKamniDelay, game::DeadBahh::kKamni1Delay, game::DeadBahh::kKamni2Delay,
                           game::DeadBahh::kKamni3Delay, game::DeadBahh::kKamni4Delay};
  // The times are written out again here, so a changed constant in DeadBahh fails the test instead
  // of moving the expectation along with it.
  const double expected[] = {1.3, 2.0, 3.1, 4.3, 4.9};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(delays[i], expected[i]);
    // Note 0 is the sound, hence i + 1. A stone may come up to one frame late but not early:
    // kamni1, due at 2.0, must be noted from 2.0 to just under 2.021.
    EXPECT_GE(notes()[i + 1].time - entry, expected[i] - 1e-6) << i;
    EXPECT_LT(notes()[i + 1].time - entry, expected[i] + 0.021) << i;
  }
  // Both values are the engine's clock in the same frame, so they can be compared exactly.
  EXPECT_DOUBLE_EQ(gone, notes()[5].time) << "the trigger goes in the frame of the last stones";
}

}  // namespace
