// Level outcomes by distance to the player, the exit volume, the distortion encounters,
// the long shot and the facing component.

#include <gtest/gtest.h>

#include "flow/DistortionEncounter.h"
#include "flow_world.h"
#include "platform/render/camera.h"
#include "platform/packages/camera_filters.h"
#include "platform/physics/physics.h"

using namespace flow_test;

namespace {

// Places a player at chosen distances from components that end a level or distort the view, and
// checks what starts, when, and which scene follows. Outcomes takes the kOutcomes rows through one
// sequence: nothing at the radius, a fade just inside it, a load after the wait. Encounters stages
// a fuller scene with place() and watches the camera filter, the sounds and the figure. Fade state
// is static in FadeInOut, with direction -1 and speed 0.5 expected until something starts. find()
// passes over inactive objects, so hidden ones are fetched by root index, and a null result can
// mean hidden.
enum class First { None, OpensChapterTwo, ShowsObject };

// One component type and what it must do. `type` is passed on as the component name, so its
// spelling and letter case have to stay exactly as they are in the table.
struct OutcomeCase {
  const char* type;
  float radius;  // starts strictly below
  // Extra effect due in the same frame as the fade, before the wait.
  First first;
  // A row with 0.5 equals the speed expected before the start, so there only fadeDir tells that
  // the fade began.
  float fadeSpeed;
  // Seconds from the start of the fade to the load request.
  double wait;
  const char* target;
};

const OutcomeCase kOutcomes[] = {
    {"Win1", 100, First::None, 0.2f, 3, "Load2"},
    {"Win2", 100, First::None, 0.2f, 3, "Load3"},
    {"win3", 100, First::None, 0.2f, 3, "Load4"},
    {"win4", 100, First::None, 0.2f, 3, "Load5"},
    {"win5", 100, First::None, 0.2f, 3, "Load6"},
    {"Win6", 100, First::None, 0.2f, 3, "LoadWin"},
    {"WINS", 5, First::None, 0.2f, 3, "Load1"},
    {"WinTOTU", 100, First::None, 0.2f, 3, "MainMenu"},
    {"Wni4-5", 100, First::None, 0.2f, 2, "selectlevel"},
    {"WD", 7, First::OpensChapterTwo, 0.5f, 3, "selectlevel2"},
    {"END", 5, First::ShowsObject, 0.2f, 4, "end"},
    {"EndGames", 100, First::None, 0.2f, 2, "theend"},
};

class Outcomes : public FlowWorld {
protected:
  platform::SceneObject* player() { return engine->find("Player"); }
};

TEST_F(Outcomes, EachStartsStrictlyInsideItsRadiusFadesWaitsAndLoads) {
  for (const auto& c : kOutcomes) {
    SCOPED_TRACE(c.type);
    SetUp();
    Json exit{{"type", c.type}, {"player", {{"object", "Player"}}}};
    if (c.first == First::ShowsObject) exit["thisObject"] = {{"object", "Ending"}};
    // The exit is given no position and the player stands on the z axis, so c.radius is the exact
    // distance between them.
    stage(Json::array({Json{{"name", "Player"}, {"position", {0, 0, c.radius}}},
                       Json{{"name", "Ending"}, {"active", false}},
                       Json{{"name", "Exit"}, {"components", Json::array({exit})}}}));
    // Starts inactive, so it is taken by root order instead of by name.
    platform::SceneObject* ending = engine->sceneRoots()[1];

    // Exactly at the radius: nothing starts.
    frames(5);
    EXPECT_EQ(game::FadeInOut::fadeDir, -1);
    EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.5f);
    EXPECT_FALSE(engine->scenes().loadPending());
    EXPECT_TRUE(prefs().all().empty());
    EXPECT_FALSE(ending->activeSelf());

    // A centimetre inside: the first step and the fade at once, the load after the wait.
    player()->setPosition({0, 0, c.radius - 0.01f});
    frames(1);
    // Read after the frame that started the run, so the wait is counted from there.
    const double startedAt = now();
    EXPECT_EQ(game::FadeInOut::fadeDir, 1);
    EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, c.fadeSpeed);
    // An unwritten key reads as 0, so the other rows also prove that they leave this key alone.
    EXPECT_EQ(prefs().getInt("NewGlavaII"), c.first == First::OpensChapterTwo ? 1 : 0);
    EXPECT_EQ(ending->activeSelf(), c.first == First::ShowsObject);
    EXPECT_FALSE(engine->scenes().loadPending());
    // A second beyond the wait lets a late load fail the time check instead of going unseen.
    LoadSeen seen = runUntilLoad(c.wait + 1);
    ASSERT_TRUE(seen.happened);
    EXPECT_NEAR(seen.requestedAt - startedAt, c.wait, 1.5 * kStep);
    EXPECT_EQ(seen.scene, c.target);
    EXPECT_FALSE(seen.background);
    TearDown();
  }
}

TEST_F(Outcomes, WDOpensChapterTwoBeforeItsWait) {
  stage(Json::array({Json{{"name", "Player"}, {"position", {3, 0, 0}}},
                     Json{{"name", "Exit"}, {"components", {{{"type", "WD"}, {"player", {{"object", "Player"}}}}}}}}));
  std::vector<std::string> order;
  // Set after staging, so the load of "stage" itself is not recorded. Pref writes and scene
  // changes land in one list, which makes their order checkable.
  engine->events().observer = [&](const Json& e) {
    if (e.value("kind", "") == "pref") order.push_back("pref " + e.value("key", ""));
    if (e.value("kind", "") == "scene") order.push_back("scene " + e.value("name", ""));
  };
  frames(1);
  // Left during the fade: chapter II is open all the same.
  EXPECT_EQ(prefs().getInt("NewGlavaII"), 1);
  EXPECT_EQ(current(), "stage");
  seconds(3.1);
  // A run starts on every frame in range, but the store is written once, not every frame.
  EXPECT_EQ(order, (std::vector<std::string>{"pref NewGlavaII", "scene selectlevel2"}));
}

TEST_F(Outcomes, TheFirstRunDecidesEvenIfThePlayerLeavesAgain) {
  stage(Json::array({Json{{"name", "Player"}, {"position", {99, 0, 0}}},  // 99 m: starts at once
                     Json{{"name", "Exit"}, {"components", {{{"type", "Win1"}, {"player", {{"object", "Player"}}}}}}}}));
  frames(1);
  const double startedAt = now();
  frames(30);  // half a second in range: a run starts on every one of these frames
  // Far outside the radius of 100, which must not cancel the runs already waiting.
  player()->setPosition({500, 0, 0});
  // Half a second is already gone, so about 2.5 s of the 3.0 s allowed are needed. If the last run
  // decided instead of the first, the load would come near 3.5 s and miss the tolerance.
  LoadSeen seen = runUntilLoad(3.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_NEAR(seen.requestedAt - startedAt, 3.0, 1.5 * kStep);
  EXPECT_EQ(seen.scene, "Load2");
}

TEST_F(Outcomes, WithoutAPlayerNothingStarts) {
  stageOne("Win1");
  // Longer than the 3 s wait that a player in range would need for a load.
  seconds(4);
  EXPECT_EQ(game::FadeInOut::fadeDir, -1);
  EXPECT_EQ(current(), "stage");
}

TEST_F(Outcomes, ReachingAWinComponentOpensNoLevel) {
  stage(Json::array({Json{{"name", "Player"}},
                     Json{{"name", "Exit"}, {"components", {{{"type", "Win2"}, {"player", {{"object", "Player"}}}}}}}}));
  seconds(3.1);
  EXPECT_EQ(current(), "Load3");
  // The level buttons open on stored keys such as "NewLevel3Save"; reaching this component must
  // write none of them.
  EXPECT_TRUE(prefs().all().empty());
}

TEST_F(Outcomes, NextLevelTakesAnyBodyEnteringItsVolume) {
  // Physics goes in before the scene, so it is there when the colliders and the body are created.
  platform::installPhysics(*engine);
  // The crate has an empty tag and there is no player at all, so the exit must react to a body
  // without asking what it is.
  stage(Json::array({Json{{"name", "Exit"},
                          {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
                                          {{"type", "NextLevel"}}}}},
                     Json{{"name", "Crate"}, {"tag", ""}, {"position", {0, 5, 0}},
                          {"components", {{{"type", "BoxCollider"}}, {{"type", "RigidBody"}}}}}}));
  // The volume is 2 m high, so its top lies about 1 m above the exit, and a crate dropped from 5 m
  // has not reached it after half a second.
  seconds(0.5);
  EXPECT_EQ(current(), "stage");  // still falling
  LoadSeen seen = runUntilLoad(3.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_EQ(seen.scene, "selectlevel");
  EXPECT_FALSE(seen.background);
}

// ---- distortion encounters ----

class Encounters : public FlowWorld {
protected:
  platform::SceneObject* player() { return engine->find("Player"); }
  platform::Component* filter() { return engine->find("Player")->findChild("Camera")->getComponent("ChromaticDistortion"); }
  platform::AudioSource* source(const char* name) { return engine->find(name)->getComponent<platform::AudioSource>(); }

  // The player with its camera and filter (off), a figure, two sound sources and an
  // encounter component at the origin.
  void place(const char* type, float playerAt, Json extra = Json::object(), bool withCamera = true) {
    Json enc{{"type", type}, {"player", {{"object", "Player"}}}};
    // Left out, the encounter's reference stays unset, but the camera object and its filter still
    // exist, so filter() keeps working for the checks.
    if (withCamera) enc["PlayerCamera"] = {{"object", "Player/Camera"}};
    // Copied last, so keys in `extra` can also replace the defaults above.
    for (auto it = extra.begin(); it != extra.end(); ++it) enc[it.key()] = it.value();
    // The filter, Shown and DeathCamera start off, and the sources have neither a clip nor
    // playOnAwake, so whatever a test sees switched on was switched on by the encounter. Both
    // sounds last 20 s, longer than the 10 s scare, so they do not run out during a check.
    stage(Json::array({Json{{"name", "Player"},
                            {"position", {playerAt, 0, 0}},
                            {"children", {{{"name", "Camera"},
                                           {"components", {{{"type", "Camera"}},
                                                           {{"type", "ChromaticDistortion"}, {"enabled", false}}}}}}}},
                       Json{{"name", "Figure"}},
                       Json{{"name", "Shown"}, {"active", false}},
                       Json{{"name", "DeathCamera"}, {"active", false}},
                       Json{{"name", "EnterSound"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}},
                       Json{{"name", "ScareSound"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}},
                       Json{{"name", "Encounter"}, {"components", Json::array({enc})}}}),
          Json{{"sound", {{"Pick", {{"length", 20.0}}}, {"Scare", {{"length", 20.0}}}}}});
  }
};

TEST_F(Encounters, SlIsOnExactlyWhileThePlayerIsCloserThanEighteenMetres) {
  place("sl", 17.99f);
  frames(1);
  EXPECT_TRUE(filter()->enabled());
  // Exactly 18 m has to count as outside, unlike the pickup radii, where the exact distance counts
  // as reached.
  player()->setPosition({18, 0, 0});
  frames(1);
  EXPECT_FALSE(filter()->enabled());
  // 5 m along z, so the distance cannot be taken from x alone.
  player()->setPosition({0, 0, 5});
  frames(1);
  EXPECT_TRUE(filter()->enabled());
}

TEST_F(Encounters, PickupsTakeTheFigureAwayAtOrBelowTheirRadius) {
  const std::pair<const char*, float> cases[] = {{"SLDesr", 3}, {"SLDesr1", 5}};
  const Json wiring{{"thisObject", {{"object", "Figure"}}}, {"pickSound", "Pick"}, {"audioEnter", {{"object", "EnterSound"}}}};
  for (auto [type, radius] : cases) {
    SCOPED_TRACE(type);
    SetUp();
    // 3.01 m and 5.01 m, just out of reach.
    place(type, radius + 0.01f, wiring);
    frames(1);
    EXPECT_TRUE(filter()->enabled()) << "on while the figure is out of reach";
    EXPECT_FALSE(source("EnterSound")->isPlaying());
    player()->setPosition({radius, 0, 0});  // exactly at the radius: reached
    frames(1);
    EXPECT_FALSE(filter()->enabled());
    // The staged source has no clip, so one found here was assigned by the pickup.
    ASSERT_NE(source("EnterSound")->clip(), nullptr);
    EXPECT_EQ(source("EnterSound")->clip()->name(), "Pick");
    EXPECT_TRUE(source("EnterSound")->isPlaying());
    EXPECT_EQ(engine->find("Figure"), nullptr);
    EXPECT_EQ(current(), "stage");
    TearDown();
  }
}

TEST_F(Encounters, StayingInReachDoesNotRestartThePickSound) {
  // The figure lives elsewhere than the component, so the reach step runs on every frame.
  place("SLDesr", 1, Json{{"thisObject", {{"object", "Figure"}}}, {"pickSound", "Pick"},
                          {"audioEnter", {{"object", "EnterSound"}}}});
  frames(1);
  ASSERT_TRUE(source("EnterSound")->isPlaying());
  seconds(0.5);
  EXPECT_TRUE(source("EnterSound")->isPlaying());
  // A sound restarted on every frame would stand near 0 here instead of 0.5 s.
  EXPECT_NEAR(source("EnterSound")->time(), 0.5f, 0.05f);
  EXPECT_FALSE(filter()->enabled());
}

TEST_F(Encounters, SLDesr2ScaresForTenSecondsWhateverTheDistance) {
  // 1000 m is far beyond the radii of the other encounters, so only time can end this one.
  place("SLDesr2", 1000,
        Json{{"thisObject", {{"object", "Figure"}}}, {"pickSound", "Pick"}, {"audioEnter", {{"object", "EnterSound"}}},
             {"SoundS", "Scare"}, {"audioStrah", {{"object", "ScareSound"}}}});
  frames(1);
  const double started = now();
  EXPECT_TRUE(filter()->enabled());
  EXPECT_TRUE(source("ScareSound")->isPlaying());
  EXPECT_EQ(source("ScareSound")->clip()->name(), "Scare");
  EXPECT_FALSE(source("EnterSound")->isPlaying());
  // The vanished figure marks the end of the scare. The limit of 11 s leaves room to measure an
  // end that comes late.
  const double goneAt = timeUntil([&] { return engine->find("Figure") == nullptr; }, 11.0);
  EXPECT_NEAR(goneAt - started, 10.0, 1.5 * kStep);
  EXPECT_FALSE(filter()->enabled());
  EXPECT_TRUE(source("EnterSound")->isPlaying());
  EXPECT_EQ(source("EnterSound")->clip()->name(), "Pick");
}

TEST_F(Encounters, SLDeadGameEndsAtThreeMetresInTheLowerCaseWinScene) {
  place("SLDeadGame", 3.01f, Json{{"thisObject", {{"object", "Figure"}}}, {"ss", {{"object", "Shown"}}}});
  frames(1);
  EXPECT_TRUE(filter()->enabled());
  EXPECT_EQ(game::FadeInOut::fadeDir, -1);
  // Exactly 3 m already counts as reached, where 3.01 m did not.
  player()->setPosition({3, 0, 0});
  frames(1);
  const double startedAt = now();
  EXPECT_FALSE(filter()->enabled());
  EXPECT_EQ(game::FadeInOut::fadeDir, 1);
  EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.4f);
  EXPECT_TRUE(engine->find("Shown") != nullptr);
  bool figureHiddenBeforeTheSwap = false;
  // The stage and its figure are gone once the scene has changed, so the figure is looked up as
  // the scene event arrives.
  engine->events().observer = [&](const Json& e) {
    if (e.value("kind", "") == "scene") figureHiddenBeforeTheSwap = engine->find("Figure") == nullptr;
  };
  LoadSeen seen = runUntilLoad(5.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_NEAR(seen.requestedAt - startedAt, 4.0, 1.5 * kStep);
  // Letter case matters here: "Win" is a different scene.
  EXPECT_EQ(seen.scene, "win");
  EXPECT_FALSE(seen.background);
  EXPECT_TRUE(figureHiddenBeforeTheSwap);
}

TEST_F(Encounters, SLWinEndsAtFourMetresAndNeverSwitchesTheFilterOff) {
  place("SLWin", 10,
        Json{{"thisObject", {{"object", "Figure"}}}, {"thisObject1", {{"object", "Shown"}}},
             {"CameraDead", {{"object", "DeathCamera"}}}});
  frames(1);
  EXPECT_TRUE(filter()->enabled());
  player()->setPosition({4, 0, 0});
  frames(1);
  const double startedAt = now();
  // Unlike SLDeadGame, which switches the filter off in the frame in which the player is reached.
  EXPECT_TRUE(filter()->enabled());
  EXPECT_TRUE(engine->find("DeathCamera") != nullptr);
  EXPECT_TRUE(engine->find("Shown") != nullptr);
  EXPECT_TRUE(engine->find("Figure") != nullptr);  // `thisObject` is never used
  EXPECT_EQ(game::FadeInOut::fadeDir, 1);
  EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.4f);
  LoadSeen seen = runUntilLoad(4.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_NEAR(seen.requestedAt - startedAt, 3.0, 1.5 * kStep);
  EXPECT_EQ(seen.scene, "selectlevel");
}

TEST_F(Encounters, WithoutAPlayerOrACameraTheChecksDoNothing) {
  const Json ending{{"ss", {{"object", "Shown"}}}};
  {
    SCOPED_TRACE("no camera");
    // The player stands at distance 0, so the unset camera is the only thing left to keep the
    // ending from starting. The 5 s that follow outlast its 4 s wait.
    place("SLDeadGame", 0, ending, false);
    seconds(5);
    EXPECT_EQ(game::FadeInOut::fadeDir, -1);
    EXPECT_EQ(engine->find("Shown"), nullptr);
    EXPECT_EQ(current(), "stage");
  }
  // Ends the first world, so that the second case starts from fresh state.
  TearDown();
  SetUp();
  {
    SCOPED_TRACE("no player");
    place("SLDeadGame", 0, ending);
    auto* enc = static_cast<game::DistortionEncounter*>(engine->find("Encounter")->getComponent("SLDeadGame"));
    // place() always wires the player, so the reference is cleared by hand, before the first frame
    // lets the component use it.
    enc->player = platform::ObjectRef();
    seconds(5);
    EXPECT_EQ(game::FadeInOut::fadeDir, -1);
    EXPECT_FALSE(filter()->enabled());
    EXPECT_EQ(current(), "stage");
  }
}

TEST_F(Encounters, SeveralEncountersWriteOneFilterAndTheLastToRunWins) {
  // `sl` (on below 18 m) placed after `SLDesr1` (off within 5 m): at 4 m the later one wins.
  place("SLDesr1", 4, Json{{"thisObject", {{"object", "Figure"}}}});
  // Created after the staged encounter, and so run after it in the frame. As it does not come from
  // the scene's JSON, its references are set by hand.
  platform::SceneObject* second = engine->createObject("Second");
  auto* s = static_cast<game::DistortionEncounter*>(second->addComponent("sl"));
  s->player = player();
  s->PlayerCamera = engine->find("Player")->findChild("Camera")->getComponent<platform::Camera>();
  frames(1);
  // At 4 m SLDesr1 is within its 5 m and writes off; the later component then writes on, and that
  // value stays. With the order reversed the filter would end up off.
  EXPECT_TRUE(filter()->enabled());
}

// ---- long shot and facing ----

TEST_F(Encounters, WinDeadShowsTheLongShotForTwentySevenSecondsThenSwitches) {
  stage(Json::array({Json{{"name", "Shot"}, {"active", false}, {"components", {{{"type", "Camera"}}}}},
                     Json{{"name", "After"}, {"active", false}},
                     Json{{"name", "Director"},
                          {"components", {{{"type", "WinDead"}, {"cr", {{"object", "Shot"}}}, {"cr1", {{"object", "After"}}}}}}}}));
  // Both objects start inactive, so they are kept as pointers taken by root order.
  platform::SceneObject* shot = engine->sceneRoots()[0];
  platform::SceneObject* after = engine->sceneRoots()[1];
  frames(1);
  const double started = now();
  EXPECT_TRUE(shot->activeSelf());
  const double switchedAt = timeUntil([&] { return after->activeSelf(); }, 28.0);
  EXPECT_NEAR(switchedAt - started, 27.0, 1.5 * kStep);
  // The first object has to be off by the time the second is seen on, so the two do not stay
  // active together.
  EXPECT_FALSE(shot->activeSelf());
}

TEST_F(Encounters, LooksKeepsFacingItsTarget) {
  stage(Json::array({Json{{"name", "Target"}, {"position", {10, 0, 0}}},
                     Json{{"name", "Face"}, {"components", {{{"type", "Looks"}, {"playerTarget", {{"object", "Target"}}}}}}}}));
  frames(1);
  platform::SceneObject* face = engine->sceneRoots()[1];
  // The target is 10 m along x from a face at the origin, so forward must be (1, 0, 0).
  EXPECT_NEAR(face->forward().x, 1, 1e-4);
  engine->sceneRoots()[0]->setPosition({0, 0, -10});
  // One frame must be enough for the quarter turn from +x to -z, so the facing is set directly
  // rather than eased.
  frames(1);
  EXPECT_NEAR(face->forward().z, -1, 1e-4);
}

}  // namespace
