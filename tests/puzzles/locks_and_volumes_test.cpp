// Signal locks, teleports and traps: a lock opens once, a locked thing lets a signal
// through only when all its locks are open, teleport volumes move by their tag, and a trap
// springs for every body.
#include "door_artefact_fixture.h"

#include "puzzles/Lock.h"
#include "puzzles/LockedThing.h"
#include "puzzles/Teleport.h"
#include "puzzles/Trap.h"

using namespace platform;
using namespace door_artefact_test;

namespace {

// Two locks wired to a gate, the gate wired to a receiver; `gateLocks` lists the gate's locks.
struct SignalLockTest : DoorArtefactTest {
  // Both locks send their unlocked signal to the gate, so opening a lock also makes the gate check
  // its list again. `gateLocks` is spliced into the scene as raw JSON and has to be a complete
  // array.
  void loadGate(const std::string& gateLocks = R"([{"object": "LockA"}, {"object": "LockB"}])") {
    load(R"([{"name": "Receiver", "components": [{"type": "TestDoorArtefactSignals"}]},
             {"name": "LockA", "components": [{"type": "Lock",
               "unlockedSignal": {"receivers": [{"receiver": {"object": "Gate"}}]}}]},
             {"name": "LockB", "components": [{"type": "Lock",
               "unlockedSignal": {"receivers": [{"receiver": {"object": "Gate"}}]}}]},
             {"name": "Gate", "components": [{"type": "LockedThing", "locks": )" +
         gateLocks + R"(, "conditionalSignal": {"receivers": [{"receiver": {"object": "Receiver"}}]}}]}])");
    frame();
  }
  // Counts the signals the receiver has recorded since the scene was loaded; another loadGate()
  // starts it from zero.
  int received() { return static_cast<int>(component<SignalCounter>("Receiver")->times.size()); }
  void signal(const std::string& name) {
    ASSERT_TRUE(find(name)->sendMessage("OnSignal", {}, true));
    frames(2);  // deliveries arrive in a later frame
  }
};

TEST_F(SignalLockTest, TheGateFiresOnlyOnceEveryLockIsOpenAndOnEverySignalAfter) {
  loadGate();
  signal("Gate");
  EXPECT_EQ(received(), 0) << "both locked";
  // Opening LockA signals the gate by itself. The gate then finds LockB locked and passes nothing
  // on, so the count stays at 0.
  signal("LockA");
  EXPECT_FALSE(component<game::Lock>("LockA")->locked);
  EXPECT_EQ(received(), 0) << "the first lock's own signal finds the second still locked";
  signal("Gate");
  EXPECT_EQ(received(), 0);
  // Two deliveries follow here, lock to gate and gate to receiver, and both fit in the two frames
  // that signal() runs. The gate itself is not signalled by the test this time.
  signal("LockB");
  EXPECT_EQ(received(), 1) << "the last lock opening lets it through";
  signal("Gate");
  EXPECT_EQ(received(), 2) << "and so does every later signal";
}

TEST_F(SignalLockTest, ALockOpensOnce) {
  load(R"([{"name": "Receiver", "components": [{"type": "TestDoorArtefactSignals"}]},
           {"name": "LockA", "components": [{"type": "Lock",
             "unlockedSignal": {"receivers": [{"receiver": {"object": "Receiver"}}]}}]}])");
  frame();
  signal("LockA");
  EXPECT_EQ(received(), 1);
  signal("LockA");
  signal("LockA");
  EXPECT_EQ(received(), 1) << "an unlocked lock fires nothing";
}

TEST_F(SignalLockTest, MissingLocksHoldNothingBack) {
  struct Case {
    const char* what;
    std::vector<const char*> locks;  // nullptr: an entry left unset
    int afterOneSignal;
  };
  // A null entry counts as open, but it does not excuse the others: with {nullptr, LockA} the gate
  // still finds LockA locked and the receiver gets 0.
  const Case cases[] = {
      {"no locks", {}, 1},
      {"an unset entry", {nullptr}, 1},
      {"an unset entry beside a locked lock", {nullptr, "LockA"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloading locks LockA again and empties the receiver's record, so each case starts from the
    // same state. The gate pointer has to be fetched after this, since it belongs to the newly
    // loaded scene.
    loadGate();
    auto* gate = component<game::LockedThing>("Gate");
    gate->locks.clear();
    for (const char* name : c.locks) gate->locks.push_back(name ? component<game::Lock>(name) : nullptr);
    signal("Gate");
    EXPECT_EQ(received(), c.afterOneSignal);
  }
  // A lock destroyed while the gate waits on it no longer counts.
  loadGate();
  // With LockA open, LockB is the only thing holding the gate back. The signal LockA sends
  // meanwhile is stopped by LockB, so the single signal counted below comes from the one sent
  // after LockB is gone.
  signal("LockA");
  engine.destroyNow(find("LockB"));
  signal("Gate");
  EXPECT_EQ(received(), 1);
}

// The Teleport component sits on the traveller, not on the volume: the traveller reacts to the tag
// of what it enters. Its 45 degree yaw is there so that a teleport copying the target's rotation
// would show.
struct TeleportTest : DoorArtefactTest {
  SceneObject* traveller = nullptr;
  game::Teleport* teleport = nullptr;
  AudioSource* speaker = nullptr;
  SceneObject* target = nullptr;
  SceneObject* target1 = nullptr;
  void SetUp() override {
    DoorArtefactTest::SetUp();
    SceneObject* s = engine.createObject("Speaker");
    speaker = s->addComponent<AudioSource>();
    // Nothing else may start the speaker, because isPlaying() is taken as proof that a teleport
    // happened.
    speaker->setPlayOnAwake(false);
    target = engine.createObject("Target");
    target->setPosition({20, 1, 0});
    target1 = engine.createObject("Target1");
    target1->setPosition({-20, 2, 5});
    traveller = body("Traveller", "Player");
    traveller->setEulerAngles({0, 45, 0});
    teleport = traveller->addComponent<game::Teleport>();
    teleport->target = target;
    teleport->target1 = target1;
    teleport->pickSound = AudioClip::silence("whoosh", 1.0f);
    teleport->audioEnter = speaker;
    frame();
  }
};

TEST_F(TeleportTest, TheVolumesTagChoosesTheDestination) {
  struct Case {
    const char* tag;
    const char* destination;  // nullptr: stays where it is, silently
  };
  // Tags are compared exactly, including case: "teleport" moves the traveller to Target, while
  // "Teleport" leaves it in place without a sound.
  const Case cases[] = {{"teleport", "Target"}, {"teleport1", "Target1"}, {"Teleport", nullptr},
                        {"", nullptr},  {"Player", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The clip lasts a second and could still be running from the case before, which would spoil
    // the silence check.
    speaker->stop();
    const Vec3 at{0, 0, 30};
    SceneObject* v = volume("Volume", c.tag, at);
    traveller->setPosition(at);
    // The voice id tells one playback from the next. It must change on entry, and then stay the
    // same over five more frames, which shows the sound was not started again.
    const uint64_t before = speaker->playback().voiceId();
    frame();
    const Vec3 expected = c.destination ? find(c.destination)->position() : at;
    EXPECT_NEAR(glm::distance(traveller->position(), expected), 0.0f, 1e-4f);
    EXPECT_NEAR(traveller->eulerAngles().y, 45.0f, 1e-3f) << "only the position changes";
    if (c.destination) {
      EXPECT_TRUE(speaker->isPlaying());
      EXPECT_EQ(speaker->clip(), teleport->pickSound);
      const uint64_t voice = speaker->playback().voiceId();
      EXPECT_NE(voice, before);
      frames(5);
      EXPECT_EQ(speaker->playback().voiceId(), voice) << "the pick sound plays once";
    } else {
      EXPECT_FALSE(speaker->isPlaying());
    }
    // The next case puts its volume at the same point, so the old one must go first. Moving the
    // traveller away and running a frame makes the next arrival a fresh entry.
    engine.destroyNow(v);
    traveller->setPosition({50, 0, 0});
    frame();
  }
}

TEST_F(TeleportTest, AnUnsetDestinationStillPlaysTheSound) {
  // The tag "teleport1" still selects this destination. With no object behind it the move is
  // skipped, but the sound is not.
  teleport->target1 = ObjectRef();
  volume("Volume", "teleport1", {0, 0, 30});
  traveller->setPosition({0, 0, 30});
  frame();
  EXPECT_NEAR(glm::distance(traveller->position(), Vec3(0, 0, 30)), 0.0f, 1e-4f);
  EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(TeleportTest, ThePlayersControllerWalksOnFromTheDestination) {
  SceneObject* player = engine.createObject("Walker");
  player->setPosition({0, 0, 60});
  auto* controller = player->addComponent<CharacterController>();
  controller->setHeight(1.8f);
  controller->setRadius(0.4f);
  auto* tp = player->addComponent<game::Teleport>();
  tp->target = target;
  volume("Pad", "teleport", {0, 0, 62});
  frame();
  // Walk into the pad, a little per frame, as the motor would.
  for (int i = 0; i < 100 && glm::distance(player->position(), target->position()) > 0.5f; ++i) {
    // The walker starts 2 units before the pad's centre and covers 0.1 a frame, so about 20 steps
    // reach it. The limit of 100 only ends the loop if the teleport never happens.
    controller->move({0, 0, 0.1f});
    frame();
  }
  ASSERT_LT(glm::distance(player->position(), target->position()), 0.5f);
  const Vec3 arrived = player->position();
  // A controller that kept its own idea of its position would jump back towards the pad near z =
  // 62 on this move. Measuring from `arrived` shows that it took over the teleported position.
  controller->move({0, 0, 0.5f});
  frame();
  EXPECT_NEAR(player->position().z, arrived.z + 0.5f, 0.05f) << "the controller moves on from where it was put";
  EXPECT_NEAR(player->position().x, target->position().x, 0.05f);
}

struct TrapTest : DoorArtefactTest {
  Animation* anim = nullptr;
  AudioSource* speaker = nullptr;
  void SetUp() override {
    DoorArtefactTest::SetUp();
    // Both automatic starts are off, so any animation or sound that plays comes from the trap.
    // "Rattle" is the cage's own clip and "Drop" is the one the trap assigns through RC1.
    load(R"([{"name": "Cage", "components": [{"type": "Animation", "clip": "Rattle", "playAutomatically": false}]},
             {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false}]},
             {"name": "TrapVolume", "position": [0, 0, 30],
              "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                             {"type": "Trap", "cel": {"object": "Cage"}, "RC1": "Drop", "finalSound": "clang",
                              "audioEnter": {"object": "Speaker"}}]}])",
         R"({"clip": {"Rattle": {"length": 0.5}, "Drop": {"length": 0.5}}, "sound": {"clang": {"length": 0.4}}})");
    anim = component<Animation>("Cage");
    speaker = component<AudioSource>("Speaker");
    frame();
  }
  // `b` walks in and stays for a frame; the trap's reaction is read then.
  void enter(SceneObject* b) {
    // Silencing both first means that whatever plays after the frame was started by this entry and
    // not left over from an earlier one.
    speaker->stop();
    anim->stop();
    b->setPosition({0, 0, 30});
    frame();
  }
  // The body has to be out of the volume before the next enter(), or moving it to the same spot
  // would not count as a new entry.
  void leave(SceneObject* b) {
    b->setPosition({50, 0, 0});
    frames(30);
  }
};

TEST_F(TrapTest, EveryBodySpringsItButOnlyThePlayerSetsItsClip) {
  struct Step {
    const char* who;
    const char* tag;
    const char* plays;  // the clip playing afterwards
  };
  // The order matters, because the clip set for the player stays on the cage. The rat plays Rattle
  // at first, the hero changes the clip to Drop, and the rat's second visit then plays Drop too.
  const Step steps[] = {
      {"Rat", "", "Rattle"},  // the cage's own clip until the player has been in
      {"Hero", "Player", "Drop"},
      {"Rat", "", "Drop"},  // the clip last set
      {"Hero", "Player", "Drop"},  // again: the trap never goes
  };
  SceneObject* rat = body("Rat", "");
  SceneObject* hero = body("Hero", "Player");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.who);
    SceneObject* who = std::string(s.who) == "Rat" ? rat : hero;
    enter(who);
    EXPECT_TRUE(anim->isPlaying(s.plays));
    // Checks the animation's assigned clip as well as what is playing, since it is the assignment
    // that carries over to the next body.
    EXPECT_EQ(anim->clip->name(), s.plays);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(speaker->clip()->name(), "clang");
    leave(who);
  }
  EXPECT_TRUE(find("TrapVolume"));
}

}  // namespace
