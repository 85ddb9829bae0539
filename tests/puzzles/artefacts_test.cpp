// Artefact counters and pickers: the five-artefact count and its thresholds, counts that
// skip or fall below 0, the reach of a tap, the three-item count that swaps the world, and
// the quest steps that copy, animate and start the fans.
#include "door_artefact_fixture.h"

#include "platform/render/text.h"
#include "puzzles/AR.h"
#include "puzzles/ArtefactCounter.h"
#include "puzzles/ArtefactTapPicker.h"
#include "puzzles/GROB.h"
#include "puzzles/Qest1.h"
#include "puzzles/ST1.h"
#include "puzzles/StartWentilator.h"

using namespace platform;
using namespace door_artefact_test;

namespace {

// The level's counter with its waves, exit and speaker, and `artefacts` artefacts taken by
// the scene's wiring ("pickup"), named Artefact1, Artefact2, ...
struct CounterTest : DoorArtefactTest {
  // Builds the scene as JSON text. Waves and exit start inactive, so their witnesses note a
  // "+Name" when the counter switches them on. The closing frame lets the counter start and set
  // the shared count before a test takes anything.
  void loadLevel(int artefacts) {
    std::string objects = R"([
      {"name": "MonstrVolna1", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
      {"name": "MonstrVolna2", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
      {"name": "MonstrVolna3", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
      {"name": "Exite", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
      {"name": "Counter", "components": [{"type": "ArtefactCounter",
        "MonstrVolna1": {"object": "MonstrVolna1"}, "MonstrVolna2": {"object": "MonstrVolna2"},
        "MonstrVolna3": {"object": "MonstrVolna3"}, "Exite": {"object": "Exite"},
        "finalSound": "fanfare", "audioEnter": {"object": "Speaker"}}]})";
    for (int i = 1; i <= artefacts; ++i) {
      const std::string name = "Artefact" + std::to_string(i);
      // The name goes in twice: `thisObject` refers back to the artefact's own object, so every
      // picker acts on itself.
      objects += R"(, {"name": ")" + name + R"(", "components": [{"type": "ArtefactPickerr",
          "thisObject": {"object": ")" + name + R"("}}]})";
    }
    load(objects + "]", R"({"sound": {"fanfare": {"length": 2}}})");
    frame();
  }
  // A failed ASSERT here returns from this helper alone; the calling test carries on with its next
  // line.
  void take(int artefact) { ASSERT_TRUE(find("Artefact" + std::to_string(artefact))->sendMessage("pickup", {}, true)); }
  AudioSource* speaker() { return component<AudioSource>("Speaker"); }
};

TEST_F(CounterTest, FiveArtefactsReleaseThreeWavesAndThenOpenTheExit) {
  loadLevel(5);
  EXPECT_EQ(game::ArtefactCounter::mainCount, 5);
  // One entry per artefact as the count goes 4, 3, 2, 1, 0. Reaching 3 switches nothing, hence the
  // empty second entry.
  const std::vector<std::vector<std::string>> afterEach = {
      {"+MonstrVolna1"}, {}, {"+MonstrVolna2"}, {"+MonstrVolna3"}, {"+Exite"}};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE("artefact " + std::to_string(i));
    // Cleared in each round, so the list compared below holds what this one artefact caused.
    notes().clear();
    take(i);
    EXPECT_TRUE(noted().empty()) << "the counter reacts in its frame call";
    EXPECT_EQ(speaker()->isPlaying(), false);
    frame();
    EXPECT_EQ(noted(), afterEach[static_cast<size_t>(i - 1)]);
  }
  EXPECT_TRUE(speaker()->isPlaying());
  EXPECT_EQ(speaker()->clip()->name(), "fanfare");
  EXPECT_EQ(game::ArtefactCounter::mainCount, 0);
  notes().clear();
  // The count stays at 0 through these frames, so a reaction that merely compared the value would
  // switch or note something again.
  frames(3);
  EXPECT_TRUE(noted().empty()) << "each threshold reacts once";
}

TEST_F(CounterTest, CountsSkippedWithinAFrameSkipTheirReaction) {
  struct Case {
    const char* what;
    std::vector<int> perFrame;  // artefacts taken in each frame
    std::vector<std::string> switched;
    int finalCount;
  };
  // The counter sees the count once a frame, so a value passed over in between has no effect. In
  // the first case 5 drops straight to 3, so 4 and its first wave are missed, and 2, 1 and 0 then
  // react as usual. In the third, 1 drops to -1 and passes over the 0 that opens the exit.
  const Case cases[] = {
      {"two at 5", {2, 1, 1, 1}, {"+MonstrVolna2", "+MonstrVolna3", "+Exite"}, 0},
      {"two at 2", {1, 1, 1, 2}, {"+MonstrVolna1", "+MonstrVolna2", "+Exite"}, 0},
      {"two at 1 leave it at -1 and the exit shut", {1, 1, 1, 1, 2}, {"+MonstrVolna1", "+MonstrVolna2", "+MonstrVolna3"}, -1},
      {"all at once", {6}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadLevel(6);
    // Runs on across the frames, so no artefact is taken twice. The largest cases take six, which
    // is why six are loaded although the count starts at 5.
    int next = 1;
    for (int n : c.perFrame) {
      for (int i = 0; i < n; ++i) take(next++);
      // The takes above all land before this frame, which is what makes the count jump by more
      // than one.
      frame();
    }
    frames(3);
    EXPECT_EQ(noted(), c.switched);
    EXPECT_EQ(game::ArtefactCounter::mainCount, c.finalCount);
    // Fails just when the sound plays with a count other than 0; a count of 0 passes whether or
    // not the sound is on.
    EXPECT_FALSE(speaker()->isPlaying() && c.finalCount != 0) << "no final sound without the exit";
  }
}

TEST_F(CounterTest, EveryCounterThatStartsResetsTheSharedCount) {
  // The count is static and survives a scene change. An odd value set before loading proves that
  // the 5 comes from the counter's start.
  game::ArtefactCounter::mainCount = -7;  // left over from an earlier level
  loadLevel(3);
  EXPECT_EQ(game::ArtefactCounter::mainCount, 5);
  take(1);
  take(2);
  frame();
  EXPECT_EQ(game::ArtefactCounter::mainCount, 3);
  SceneObject* second = engine.createObject("SecondCounter");
  // None of its references are set, so the reset must come from starting alone.
  second->addComponent<game::ArtefactCounter>();
  frame();
  EXPECT_EQ(game::ArtefactCounter::mainCount, 5) << "a second counter resets the count again";
}

// The player (by name), an artefact at a distance from it, its note picture and a speaker.
struct TapPickerTest : DoorArtefactTest {
  // `artefactAt` is an offset from the player, who stands at (1, 1, 1), so a picker measuring from
  // the world's origin would get other distances. The tag stays "Player" whatever the name, which
  // lets a case tell a search by name from one by tag.
  void loadArtefact(const char* type, Vec3 artefactAt, const char* playerName = "Player", bool playerActive = true) {
    const auto vec = [](Vec3 v) {
      return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    };
    load(R"([{"name": ")" + std::string(playerName) + R"(", "tag": "Player", "active": )" +
             (playerActive ? "true" : "false") + R"(, "position": [1, 1, 1]},
             {"name": "NotePicture", "components": [{"type": "ScreenTexture"}, {"type": "TestDoorArtefactWitness"}]},
             {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
             {"name": "Artefact", "position": )" + vec(Vec3(1, 1, 1) + artefactAt) + R"(,
              "components": [{"type": "SphereCollider", "radius": 0.3},
                             {"type": ")" + type + R"(", "thisObject": {"object": "Artefact"},
                              "Zapiska": {"object": "NotePicture"}, "pickSound": "chime",
                              "audioEnter": {"object": "Speaker"}}]}])",
         R"({"sound": {"chime": {"length": 0.5}}})");
  }
};

TEST_F(TapPickerTest, ATapPicksTheArtefactOnlyWithinTwoMetresOfThePlayer) {
  struct Case {
    const char* what;
    Vec3 offset;  // artefact from player
    const char* playerName;
    bool playerActive;
    bool picked;
  };
  // The reach is strictly under 2 m, measured straight through space and not per axis: offsets of
  // 1.3 and 1.4 give 1.91 m and pick, 1.5 and 1.5 give 2.12 m and do not. The 2.0 case puts the
  // artefact at x = 3 and the player at x = 1, so the limit is met without rounding.
  const Case cases[] = {
      {"1.9 m", {1.9f, 0, 0}, "Player", true, true},
      {"2.0 m", {2.0f, 0, 0}, "Player", true, false},
      {"1.9 m above", {0, 1.9f, 0}, "Player", true, true},
      {"1.91 m across two axes", {1.3f, 0, 1.4f}, "Player", true, true},
      {"2.12 m across two axes", {1.5f, 0, 1.5f}, "Player", true, false},
      {"at the player", {0, 0, 0}, "Player", true, true},
      {"the player is found by name, not tag", {1, 0, 0}, "Hero", true, false},
      {"an inactive player is not found", {1, 0, 0}, "Player", false, false},
  };
  // The three types must behave alike, so every case runs for each of them through their common
  // type.
  for (const char* type : {"ArtefactPicker2", "ArtefactPicker3", "ArtefactPicker4"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + ", " + c.what);
      // The scene has no counter to set the count, so it is put back to 5 by hand; otherwise each
      // successful pick would lower the starting value of the next case.
      game::ArtefactCounter::resetShared();
      loadArtefact(type, c.offset, c.playerName, c.playerActive);
      frame();
      EXPECT_EQ(noted(), (std::vector<std::string>{"-NotePicture"})) << "the note is hidden from the start";
      notes().clear();
      // The reference turns empty when the object is destroyed, so it can still be tested after
      // the pick, where a plain pointer would dangle.
      ObjectRef artefact(find("Artefact"));
      auto* picker = as<game::ArtefactTapPicker>(artefact->getComponent(type));
      ASSERT_NE(picker, nullptr);
      // Called directly, so no camera or pointer ray is involved and the distance check alone
      // decides.
      picker->onPointerDown();
      EXPECT_EQ(!artefact, c.picked) << "gone within the call";
      EXPECT_EQ(game::ArtefactCounter::mainCount, c.picked ? 4 : 5);
      EXPECT_EQ(noted(), c.picked ? std::vector<std::string>{"+NotePicture"} : std::vector<std::string>{});
      EXPECT_EQ(component<AudioSource>("Speaker")->isPlaying(), c.picked);
    }
}

TEST_F(TapPickerTest, APickupByNameNeedsNoPlayer) {
  // Either condition would stop a tap here: the artefact is 5 m away and no object is named
  // "Player". The message goes round both checks.
  loadArtefact("ArtefactPicker2", {5, 0, 0}, "Nobody");
  frame();
  ASSERT_TRUE(find("Artefact")->sendMessage("pickup", {}, true));
  EXPECT_FALSE(find("Artefact"));
  EXPECT_EQ(game::ArtefactCounter::mainCount, 4);
}

// The three-item level: two stages (S1 and S2), two exits and the next level's object.
struct ItemCountTest : DoorArtefactTest {
  // `counterActive` decides whether the counter starts with the first frame or later, when a test
  // switches it on. The items start inactive; switching one on is what counts it as done.
  void loadLevel(bool counterActive) {
    load(R"([{"name": "S1", "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "S2", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Exite", "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Vexite", "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Level4", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Counter", "active": )" + std::string(counterActive ? "true" : "false") +
         R"(, "components": [{"type": "AR", "Exite": {"object": "Exite"}, "S1": {"object": "S1"},
               "S2": {"object": "S2"}, "Vexite": {"object": "Vexite"}, "Level4": {"object": "Level4"}}]},
             {"name": "Item1", "active": false, "components": [{"type": "AR1"}]},
             {"name": "Item2", "active": false, "components": [{"type": "AR1"}]},
             {"name": "Item3", "active": false, "components": [{"type": "AR1"}]}])");
  }
};

TEST_F(ItemCountTest, WhileNothingIsDoneS2IsHeldOnAndTheLastItemSwapsTheWorld) {
  loadLevel(true);
  frame();
  // With the count still at 3, the first frame turns both stages round from how the scene set
  // them: S1 off, S2 on.
  EXPECT_EQ(noted(), (std::vector<std::string>{"-S1", "+S2"}));
  notes().clear();
  find("S2")->setActive(false);
  frame();
  // The first note comes from the test switching S2 off, the second from the counter putting it
  // back within a frame.
  EXPECT_EQ(noted(), (std::vector<std::string>{"-S2", "+S2"})) << "held on in every frame";

  find("Item1")->setActive(true);
  frame();
  EXPECT_EQ(game::AR::mainCount, 2);
  notes().clear();
  find("S2")->setActive(false);
  frame();
  EXPECT_FALSE(find("S2")->activeSelf()) << "no longer held once an item is done";
  // S2 has to be on again, or the swap below would find it already off and there would be no "-S2"
  // to note.
  find("S2")->setActive(true);

  // Both items finish in one frame, so the count goes from 2 to 0 without stopping at 1, and the
  // swap must still happen.
  find("Item2")->setActive(true);
  find("Item3")->setActive(true);
  notes().clear();
  frame();
  EXPECT_EQ(game::AR::mainCount, 0);
  // The comparison includes the order, so reordering the switches in the counter would fail here.
  EXPECT_EQ(noted(), (std::vector<std::string>{"+S1", "-S2", "-Exite", "-Vexite", "+Level4"}));
  notes().clear();
  frames(3);
  EXPECT_TRUE(noted().empty());
}

TEST_F(ItemCountTest, ItemsDoneBeforeTheCounterStartsAreUndoneByItsReset) {
  // With the counter off, the items still lower the shared count from 3 to 1. Its later start then
  // writes 3 over that.
  loadLevel(false);
  find("Item1")->setActive(true);
  find("Item2")->setActive(true);
  frame();
  EXPECT_EQ(game::AR::mainCount, 1);
  find("Counter")->setActive(true);
  frame();
  EXPECT_EQ(game::AR::mainCount, 3);
  // At 3 nothing counts as done, so S2 is held on and the next level stays shut, though two items
  // are already active.
  EXPECT_TRUE(find("S2")->activeSelf());
  EXPECT_FALSE(find("Level4")->activeSelf());
}

TEST_F(DoorArtefactTest, EachQuestStepCallLeavesOneMoreCopyOfTheTemplate) {
  load(R"([{"name": "Crate", "active": false, "position": [5, 0, 0], "components": [{"type": "TestDoorArtefactWitness"}]},
           {"name": "Spot", "position": [1, 2, 3], "rotation": [0, 90, 0],
            "components": [{"type": "Qest1", "template": {"object": "Crate"}}]}])");
  frame();
  SceneObject* spot = find("Spot");
  // Two calls in the same frame, so a copy that replaced or reused the one before would leave a
  // single clone.
  spot->sendMessage("Qest", {}, true);
  spot->sendMessage("Qest", {}, true);
  frame();
  std::vector<SceneObject*> copies;
  for (SceneObject* o : engine.allObjects())
    if (o->name() == "Crate(Clone)") copies.push_back(o);
  ASSERT_EQ(copies.size(), 2u);
  for (SceneObject* copy : copies) {
    // The copies are active although the scene loads the crate inactive.
    EXPECT_TRUE(copy->activeInHierarchy());
    // Position and turn come from the spot that received the message, not from the crate at (5, 0,
    // 0).
    EXPECT_NEAR(glm::distance(copy->position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(copy->eulerAngles().y, 90.0f, 1e-3f);
  }
  EXPECT_TRUE(find("Crate")->activeSelf()) << "the template itself is switched on first";
  EXPECT_NEAR(find("Crate")->position().x, 5.0f, 1e-5f);
}

TEST_F(DoorArtefactTest, StartingTheVentilationStartsTheFansAndGoesAtTheEndOfTheFrame) {
  // The scene below refers to the fan type by name. Asserting first that it is registered makes a
  // missing type fail here and not as a null component later.
  ASSERT_TRUE(TypeRegistry::instance().find(game::StartWentilator::kFanRotation)) << "the atmosphere's fan rotation";
  std::string objects = "[";
  // The fan objects are active and just their component is disabled, so the test looks at
  // `enabled()` and not at the witness notes.
  for (const char* fan : {"vint", "vint1", "vint2"})
    objects += R"({"name": ")" + std::string(fan) + R"(", "components": [{"type": "fanRotate", "enabled": false}]},)";
  // Every chunk ends in a comma, so the text is valid JSON only because "Barer" and the rest
  // follow.
  for (const char* on : {"zvuk", "zvuk1", "zvuk2", "Triggervolna1"})
    objects += R"({"name": ")" + std::string(on) + R"(", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},)";
  objects += R"({"name": "Barer", "components": [{"type": "TestDoorArtefactWitness"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"name": "Switch", "components": [{"type": "TestDoorArtefactWitness"}, {"type": "StartWentilator",
      "thisObject": {"object": "Switch"}, "vint": {"object": "vint"}, "vint1": {"object": "vint1"},
      "vint2": {"object": "vint2"}, "zvuk": {"object": "zvuk"}, "zvuk1": {"object": "zvuk1"},
      "zvuk2": {"object": "zvuk2"}, "Triggervolna1": {"object": "Triggervolna1"}, "Barer": {"object": "Barer"},
      "pickSound": "hum", "audioEnter": {"object": "Speaker"}}]}])";
  load(objects, R"({"sound": {"hum": {"length": 3}}})");
  frame();
  find("Switch")->sendMessage("GGame", {}, true);
  for (const char* fan : {"vint", "vint1", "vint2"}) EXPECT_TRUE(find(fan)->getComponent("fanRotate")->enabled()) << fan;
  EXPECT_EQ(noted(), (std::vector<std::string>{"+zvuk", "+zvuk1", "+zvuk2", "+Triggervolna1", "-Barer"}));
  // Removal waits for the end of the frame, unlike the tap pickers, which are gone within the
  // call.
  EXPECT_TRUE(find("Switch")) << "still there for the rest of the frame";
  EXPECT_TRUE(component<AudioSource>("Speaker")->isPlaying());
  frame();
  EXPECT_FALSE(find("Switch"));
  // The speaker is an object of its own, so the sound outlasts the switch that started it.
  EXPECT_TRUE(component<AudioSource>("Speaker")->isPlaying());
}

TEST_F(DoorArtefactTest, ST1SetsItsThingMovingWithTheSoundAndGoes) {
  // Neither the animation nor the speaker starts by itself, so both can be playing only because of
  // the message.
  load(R"([{"name": "Ricar", "components": [{"type": "Animation", "playAutomatically": false}]},
           {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
           {"name": "Switch", "components": [{"type": "ST1", "thisObject": {"object": "Switch"},
             "Ricar": {"object": "Ricar"}, "RC1": "Ride", "pickSound": "clunk", "audioEnter": {"object": "Speaker"}}]}])",
       R"({"clip": {"Ride": {"length": 2}}, "sound": {"clunk": {"length": 0.3}}})");
  frame();
  find("Switch")->sendMessage("GGame2", {}, true);
  // "RC1" holds the clip's name; the animation has no default clip here, so the name must be what
  // selects "Ride".
  EXPECT_TRUE(component<Animation>("Ricar")->isPlaying("Ride"));
  EXPECT_TRUE(component<AudioSource>("Speaker")->isPlaying());
  EXPECT_TRUE(find("Switch"));
  frame();
  EXPECT_FALSE(find("Switch"));
}

TEST_F(DoorArtefactTest, TheGraveOpensForEveryBodyAndItsObjectGoesAtTheEndOfTheFrame) {
  // "Shake" is the lid's default clip and "Slide" the one named on the grave. Two names let the
  // test see which branch ran.
  load(R"([{"name": "Lid", "components": [{"type": "Animation", "clip": "Shake", "playAutomatically": false}]},
           {"name": "Bones", "components": [{"type": "TestDoorArtefactWitness"}]},
           {"name": "Grave", "position": [0, 0, 30], "components": [
             {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
             {"type": "GROB", "cel": {"object": "Lid"}, "Obj": {"object": "Bones"}, "RC1": "Slide"}]}])",
       R"({"clip": {"Shake": {"length": 0.5}, "Slide": {"length": 0.5}}})");
  frame();
  auto* lid = component<Animation>("Lid");
  // Something else first: the lid's own clip, and the bones go.
  SceneObject* rat = body("Rat", "", {0, 0, 30});
  frame();
  EXPECT_TRUE(lid->isPlaying("Shake"));
  // "-" notes the switching off and "x" the destruction, so the bones are removed and not just
  // hidden.
  EXPECT_EQ(noted(), (std::vector<std::string>{"-Bones", "xBones"}));
  // The rat leaves the trigger before the player comes, so the next reaction belongs to the
  // player's entry.
  rat->setPosition({50, 0, 0});
  frames(40);
  // The player sets the grave's own clip; the bones are long gone and skipped.
  body("Hero", "Player", {0, 0, 30});
  frame();
  // The lid's default clip itself is replaced, so from here on it is "Slide" for other bodies too,
  // unless something sets it again.
  EXPECT_EQ(lid->clip->name(), "Slide");
  EXPECT_TRUE(lid->isPlaying("Slide"));
  // The grave stays, so it can react to further bodies.
  EXPECT_TRUE(find("Grave"));
}

}  // namespace
