// Doors, notes and the remembered door code: when the toggle doors count as open or shut,
// what the notes show and store, and the label that shows the code once it is known.
#include "door_artefact_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "puzzles/CodeONOF.h"
#include "puzzles/DoorClose.h"
#include "puzzles/DoorOpen.h"
#include "puzzles/RejagOpenDoor.h"
#include "puzzles/ZPOpen.h"
#include "puzzles/ZPOpen2.h"

using namespace platform;
using namespace door_artefact_test;

namespace {

// Tests doors, notes and the code label over game time, in scenes built by hand or loaded from
// JSON. Animated doors start a clip at once but change dclosed only when its length has passed, so
// their tests step frames and read the flag around the due moment. DoorClose and the notes act
// inside the call, so their results are compared straight away. Showing a ZPOpen2 note stores
// CodeON in the preferences, and CodeONOF reads it to decide whether HealthLabel stays on; the
// last tests carry that value into another scene and another engine.
struct AnimatedDoorTest : DoorArtefactTest {
  // A door object with an animation component (unless `animated` is false) and the door
  // component of `type` working it, with clips of the given lengths.
  game::AnimatedDoor* makeDoor(const char* type, float openLength, float closeLength, bool animated = true) {
    SceneObject* door = engine.createObject("Door");
    // The door stays inactive while it is put together, so the component is first switched on with
    // its clips and Door already set.
    door->setActive(false);
    if (animated) door->addComponent<Animation>()->playAutomatically = false;
    auto* d = as<game::AnimatedDoor>(door->addComponent(type));
    EXPECT_NE(d, nullptr) << type;
    d->Door = door;
    d->DoorOpenClip = std::make_shared<AnimationClip>("Open", openLength);
    d->DoorCloseClip = std::make_shared<AnimationClip>("Close", closeLength);
    door->setActive(true);
    frame();
    return d;
  }
  static Animation* animationOf(game::AnimatedDoor* d) { return d->Door->getComponent<Animation>(); }
};

// Times count from t0, and the checks bracket a flip. A check at 1.47 is read at 1.48, the first
// 0.02 s step past it, and one at 1.53 at 1.54, so an opening of 1.5 s must take effect between
// the two.
TEST_F(AnimatedDoorTest, TheFlagFlipsOnlyOnceTheClipHasRunOut) {
  struct Check {
    double after;  // seconds after the first call
    bool dclosed;
  };
  struct Case {
    const char* what;
    float openLength, closeLength;
    std::vector<double> calls;  // opendoor, seconds after the first call
    std::vector<Check> checks;
  };
  // In the second case the flag is still true at 1.0 s, so that call opens too, and its wait, over
  // at 2.5 s, leaves the flag false. In the third, closing begins at 1.1 s and lasts 2 s, so the
  // flag returns to true at 3.1 s.
  const Case cases[] = {
      {"an opening of 1.5 s", 1.5f, 1.0f, {0.0}, {{1.47, true}, {1.53, false}}},
      {"a second opendoor at 1.0 s opens again rather than closing",
       1.5f,
       1.0f,
       {0.0, 1.0},
       {{1.47, true}, {1.53, false}, {2.6, false}, {3.5, false}}},
      {"closing counts after its own clip, 2 s", 1.0f, 2.0f, {0.0, 1.1}, {{1.03, false}, {3.07, false}, {3.13, true}}},
      {"a call that finds the door open closes it", 0.5f, 0.5f, {0.0, 0.6, 1.2}, {{1.07, false}, {1.13, true}, {1.73, false}}},
  };
  for (const char* type : {"DoorOpen", "RejagOpenDoor"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + ": " + c.what);
      game::AnimatedDoor* d = makeDoor(type, c.openLength, c.closeLength);
      const double t0 = now();
      size_t next = 0;
      for (const Check& check : c.checks) {
        while (now() + 1e-6 < t0 + check.after) {
          // Calls go out between frames on the way to the next check, at most one a frame, so a
          // call must be due before the last check or it is never made.
          if (next < c.calls.size() && now() + 1e-6 >= t0 + c.calls[next]) {
            const bool wasClosed = d->dclosed;
            d->opendoor();
            EXPECT_TRUE(animationOf(d)->isPlaying(wasClosed ? "Open" : "Close"));
            ++next;
          }
          frame();
        }
        EXPECT_EQ(d->dclosed, check.dclosed) << "at " << check.after << " s";
      }
      engine.destroyNow(&d->object());
    }
}

// One door has no Animation component and the other no Door reference. Both still have an opening
// clip of 1.0 s, whose length sets the wait, so the flag is true at 0.98 s and false at 1.04 s.
TEST_F(AnimatedDoorTest, ADoorWithoutAnAnimationStillFlipsAfterTheWait) {
  game::AnimatedDoor* bare = makeDoor("DoorOpen", 1.0f, 1.0f, false);
  game::AnimatedDoor* unset = makeDoor("DoorOpen", 1.0f, 1.0f);
  unset->Door = ObjectRef();
  const double t0 = now();
  bare->opendoor();
  unset->opendoor();
  runUntil(t0 + 0.97);
  EXPECT_TRUE(bare->dclosed);
  EXPECT_TRUE(unset->dclosed);
  runUntil(t0 + 1.03);
  EXPECT_FALSE(bare->dclosed);
  EXPECT_FALSE(unset->dclosed);
}

// Close is sent at 1.1 s and its clip lasts 0.8 s, so the flag turns at 1.9 s, between the
// readings at 1.88 and 1.94.
TEST_F(AnimatedDoorTest, OpenAndCloseByNameAreTheTimedDirections) {
  game::AnimatedDoor* d = makeDoor("DoorOpen", 0.5f, 0.8f);
  const double t0 = now();
  ASSERT_TRUE(d->object().sendMessage("Open", {}, true));
  EXPECT_TRUE(animationOf(d)->isPlaying("Open"));
  runUntil(t0 + 0.53);
  EXPECT_FALSE(d->dclosed);
  // Open again while open: the direction is the caller's, not the flag's.
  ASSERT_TRUE(d->object().sendMessage("Open", {}, true));
  runUntil(t0 + 1.1);
  EXPECT_FALSE(d->dclosed);
  ASSERT_TRUE(d->object().sendMessage("Close", {}, true));
  runUntil(t0 + 1.87);
  EXPECT_FALSE(d->dclosed);
  runUntil(t0 + 1.93);
  EXPECT_TRUE(d->dclosed);
  ASSERT_TRUE(d->object().sendMessage("opendoor", {}, true));
  EXPECT_TRUE(animationOf(d)->isPlaying("Open"));
}

// The grille's clip starts once the door's own 1.0 s wait is over. The second opendoor comes at
// 1.04 s, so Drop is due at about 2.04 s; Lift would otherwise run until about 3 s, so its end
// here means Drop replaced it.
TEST_F(AnimatedDoorTest, RejagOpenDoorMovesItsSecondThingOnlyAfterTheSwing) {
  auto* d = static_cast<game::RejagOpenDoor*>(makeDoor("RejagOpenDoor", 1.0f, 1.0f));
  SceneObject* grille = engine.createObject("Grille");
  auto* anim = grille->addComponent<Animation>();
  anim->playAutomatically = false;
  d->thisObjects = grille;
  d->RC1 = std::make_shared<AnimationClip>("Lift", 2.0f);
  d->RC2 = std::make_shared<AnimationClip>("Drop", 2.0f);
  const double t0 = now();
  d->opendoor();
  runUntil(t0 + 0.97);
  EXPECT_FALSE(anim->isPlaying());
  runUntil(t0 + 1.03);
  EXPECT_EQ(anim->clip, d->RC1);
  EXPECT_TRUE(anim->isPlaying("Lift"));
  d->opendoor();
  runUntil(t0 + 1.97);
  EXPECT_TRUE(anim->isPlaying("Lift"));
  runUntil(t0 + 2.07);
  EXPECT_EQ(anim->clip, d->RC2);
  EXPECT_TRUE(anim->isPlaying("Drop"));
  EXPECT_FALSE(anim->isPlaying("Lift"));
}

// Panel starts inactive and carries a witness, so switching it on would leave a +Panel note. Open
// sent twice stays open, which separates the named directions from the toggle.
TEST_F(DoorArtefactTest, DoorCloseFlipsAtOnceAndTouchesNothing) {
  load(R"([{"name": "Panel", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
           {"name": "Switch", "components": [{"type": "DoorClose", "Door": {"object": "Panel"}}]}])");
  auto* d = component<game::DoorClose>("Switch");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->dclosed);
  d->opendoor();
  EXPECT_FALSE(d->dclosed);
  d->opendoor();
  EXPECT_TRUE(d->dclosed);
  d->object().sendMessage("Open", {}, true);
  EXPECT_FALSE(d->dclosed);
  d->object().sendMessage("Open", {}, true);
  EXPECT_FALSE(d->dclosed);
  d->object().sendMessage("Close", {}, true);
  EXPECT_TRUE(d->dclosed);
  frames(3);
  EXPECT_TRUE(noted().empty()) << "its Door is never read";
}

// The notes, in a scene: the door they reveal, the note itself, the sign shown once the
// code is known, and a speaker for the pick sound.
struct NoteTest : DoorArtefactTest {
  // Zapiska's active state and dclosed are set as opposites, so the flag agrees with what is shown
  // before the first call.
  void loadNote(const char* type, bool startsOpen) {
    const std::string open = startsOpen ? "true" : "false";
    const std::string closed = startsOpen ? "false" : "true";
    const std::string codON = std::string(type) == "ZPOpen2" ? R"("CodON": {"object": "CodON"}, )" : "";
    load(R"([{"name": "Door", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Zapiska", "active": )" + open + R"(, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "CodON", "active": false, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
             {"name": "Note", "components": [{"type": ")" + type + R"(", "Door": {"object": "Door"},
               "Zapiska": {"object": "Zapiska"}, )" + codON + R"("dclosed": )" + closed + R"(,
               "pickSound": "pick", "audioEnter": {"object": "Speaker"}}]}])",
         R"({"sound": {"pick": {"length": 0.5}}})");
  }
};

TEST_F(NoteTest, SuccessiveCallsShowAndHideTheNoteWithThePickSoundEachTime) {
  struct Case {
    const char* type;
    bool startsOpen;
    std::vector<std::vector<std::string>> calls;  // what each opendoor switches and stores
  };
  // The door is noted only on the first call, even when that call hides the note, since it is
  // already on afterwards. CodON likewise appears once, but CodeON=1 is written at each showing.
  const Case cases[] = {
      {"ZPOpen", false, {{"+Door", "+Zapiska"}, {"-Zapiska"}, {"+Zapiska"}}},
      {"ZPOpen", true, {{"+Door", "-Zapiska"}, {"+Zapiska"}}},
      {"ZPOpen2", false, {{"+Door", "+Zapiska", "CodeON=1", "+CodON"}, {"-Zapiska"}, {"+Zapiska", "CodeON=1"}}},
      {"ZPOpen2", true, {{"+Door", "-Zapiska"}, {"+Zapiska", "CodeON=1", "+CodON"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.startsOpen ? ", shown at the start" : ""));
    // The cases share one engine, so a code stored by one could still be known in the next.
    engine.prefs().deleteAll();
    loadNote(c.type, c.startsOpen);
    frame();
    auto* note = as<game::NoteDoor>(find("Note")->getComponent(c.type));
    ASSERT_NE(note, nullptr);
    auto* speaker = component<AudioSource>("Speaker");
    // The sound lasts 0.5 s and calls are one 0.02 s frame apart, so isPlaying could hold even if
    // a later call played nothing; a new voice id proves the restart.
    uint64_t lastVoice = speaker->playback().voiceId();
    bool shown = c.startsOpen;
    for (const auto& expected : c.calls) {
      notes().clear();
      note->opendoor();
      shown = !shown;
      EXPECT_EQ(noted(), expected);
      EXPECT_EQ(note->dclosed, !shown);
      EXPECT_EQ(speaker->clip()->name(), "pick");
      EXPECT_TRUE(speaker->isPlaying());
      EXPECT_NE(speaker->playback().voiceId(), lastVoice) << "the pick sound starts again";
      lastVoice = speaker->playback().voiceId();
      frame();
    }
    // A ZPOpen2 note stores the code when it is shown, so one that starts shown must be hidden and
    // shown again before the code is known.
    const bool readTheCode = std::string(c.type) == "ZPOpen2" && (c.calls.size() > 1 || !c.startsOpen);
    EXPECT_EQ(engine.prefs().getInt("CodeON"), readTheCode ? 1 : 0) << "hiding the note again leaves the code known";
  }
}

TEST_F(NoteTest, OpenAndCloseByNameActAtOnce) {
  loadNote("ZPOpen2", false);
  frame();
  SceneObject* note = find("Note");
  note->sendMessage("Close", {}, true);
  EXPECT_EQ(noted(), (std::vector<std::string>{"+Door"}));
  EXPECT_TRUE(note->getComponent<game::ZPOpen2>()->dclosed);
  notes().clear();
  note->sendMessage("Open", {}, true);
  EXPECT_EQ(noted(), (std::vector<std::string>{"+Zapiska", "CodeON=1", "+CodON"}));
  EXPECT_FALSE(note->getComponent<game::ZPOpen2>()->dclosed);
}

TEST_F(NoteTest, UnsetReferencesAreSkippedAndTheCodeIsStillStored) {
  load(R"([{"name": "Note", "components": [{"type": "ZPOpen2"}]}])");
  frame();
  component<game::ZPOpen2>("Note")->opendoor();
  EXPECT_EQ(noted(), (std::vector<std::string>{"CodeON=1"}));
  EXPECT_FALSE(component<game::ZPOpen2>("Note")->dclosed);
}

struct CodeLabelTest : DoorArtefactTest {
  // A scene with the label (active or not at the start) and the component that shows it.
  void loadLabel(bool labelActive) {
    load(R"([{"name": "HealthLabel", "active": )" + std::string(labelActive ? "true" : "false") +
         R"(, "components": [{"type": "TestDoorArtefactWitness"}]},
             {"name": "CodeDisplay", "components": [{"type": "CodeONOF"}]}])");
  }
};

// Only the value 1 counts as known: an absent value, 0 and 2 all hide the label.
TEST_F(CodeLabelTest, TheLabelShowsOnlyOnceTheCodeIsKnown) {
  struct Case {
    std::optional<int> codeON;  // absent: never written
    bool labelActiveAtStart;
    bool shown;
  };
  const Case cases[] = {
      {std::nullopt, true, false}, {0, true, false}, {1, true, true}, {2, true, false},
      // An inactive label cannot be found, so it stays as it was.
      {1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeON ? "CodeON = " + std::to_string(*c.codeON) : std::string("CodeON absent"));
    engine.prefs().deleteAll();
    if (c.codeON) engine.prefs().setInt("CodeON", *c.codeON);
    loadLabel(c.labelActiveAtStart);
    frame();
    // The fixture's find walks all objects, so it returns the label even when hidden.
    EXPECT_EQ(find("HealthLabel")->activeSelf(), c.shown);
  }
}

TEST_F(CodeLabelTest, WithoutALabelNothingHappens) {
  LogCapture log(engine.log());
  load(R"([{"name": "CodeDisplay", "components": [{"type": "CodeONOF"}]}])");
  engine.prefs().setInt("CodeON", 1);
  frames(2);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

// Both scenes load into one engine, and the label starts active, so CodeONOF would switch it off
// if the code had been lost between them.
TEST_F(NoteTest, ACodeReadInOneLevelIsKnownInTheNext) {
  loadNote("ZPOpen2", false);
  frame();
  component<game::ZPOpen2>("Note")->opendoor();
  frame();
  load(R"([{"name": "HealthLabel", "components": [{"type": "TestDoorArtefactWitness"}]},
           {"name": "CodeDisplay", "components": [{"type": "CodeONOF"}]}])");
  frames(2);
  EXPECT_TRUE(find("HealthLabel")->activeSelf());
}

TEST(CodeAcrossRuns, ACodeReadBeforeARestartIsStillKnown) {
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs apart, and clearing the directory first stops a
  // leftover prefs.json from making the code known too early.
  const fs::path dir = fs::temp_directory_path() / ("cogmarch-code-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  EngineConfig config;
  config.prefsPath = (dir / "prefs.json").string();
  const auto scene = [](const char* objects) { return nlohmann::json::parse(std::string(R"({"objects": )") + objects + "}"); };
  {
    // The inner scope destroys this engine before the second is made, so the second can learn the
    // code only from the file at prefsPath.
    Engine first(config);
    ASSERT_TRUE(first.scenes()
                    .loadFromJson(scene(R"([{"name": "HealthLabel"}, {"name": "Note", "components": [{"type": "ZPOpen2"}]},
                                            {"name": "CodeDisplay", "components": [{"type": "CodeONOF"}]}])"),
                                  "first")
                    .ok());
    first.runFrame(0.02f);
    // The engine's own find gives nothing for an inactive object, so here it doubles as the test
    // of whether the label is on.
    EXPECT_FALSE(first.find("HealthLabel")) << "hidden until the note is read";
    first.find("Note")->getComponent<game::ZPOpen2>()->opendoor();
  }
  Engine second(config);
  ASSERT_TRUE(second.scenes()
                  .loadFromJson(scene(R"([{"name": "HealthLabel"},
                                          {"name": "CodeDisplay", "components": [{"type": "CodeONOF"}]}])"),
                                "second")
                  .ok());
  second.runFrame(0.02f);
  EXPECT_TRUE(second.find("HealthLabel"));
  fs::remove_all(dir);
}

}  // namespace
