// The timed loaders, the long intro, the immediate loader, boot and the scene stepper.

#include <gtest/gtest.h>

#include "flow/ScenePicker.h"
#include "flow_world.h"
#include "platform/input/input.h"

using namespace flow_test;

namespace {

struct LoaderCase {
  const char* type;
  double wait;
  const char* requested;  // the name the loader asks for
  const char* loaded;     // the scene that comes in
  bool background;
};

const LoaderCase kLoaders[] = {
    {"Load1", 4, "1", "1", true},
    {"Load2", 4, "2", "2", true},
    {"Load3", 4, "Level", "Level", true},
    {"Load4", 4, "Level0-a", "Level0-a", true},
    {"Load5", 4, "Level1", "Level1", true},
    {"Load6", 4, "Level2", "Level2", true},
    {"LoadS", 4, "startgame", "startgame", true},
    {"Intro2", 4, "Level1", "Level1", true},
    {"Intro3", 4, "Level2", "Level2", true},
    {"Intro4", 4, "Level3", "Level3", true},
    {"Dead", 4, "selectlevel", "selectlevel", true},
    {"Ii", 3, "Win", "Win", true},  // not "win": a different scene
    {"SOS", 7, "MainMenu", "MainMenu", true},
    // No scene is called exactly "SelectLevel": the store's letter-case rule finds "selectlevel".
    {"Intro6", 9, "SelectLevel", "selectlevel", false},
    {"Intro911", 11, "MainMenuSvet", "MainMenuSvet", false},
};

class Loaders : public FlowWorld {};

TEST_F(Loaders, EachWaitsItsTimeThenLoadsItsTargetItsWay) {
  for (const auto& c : kLoaders) {
    SCOPED_TRACE(c.type);
    SetUp();
    stageOne(c.type);
    frames(1);  // the start frame: the wait begins here
    const double started = now();
    // Nothing at all is asked for before the wait is over: the screen is up the full time.
    engine->runSeconds(c.wait - 2 * kStep, kStep);
    EXPECT_FALSE(engine->scenes().loadPending());
    EXPECT_EQ(current(), "stage");
    LoadSeen seen = runUntilLoad(1.0);
    ASSERT_TRUE(seen.happened);
    EXPECT_NEAR(seen.requestedAt - started, c.wait, 1.5 * kStep);
    EXPECT_EQ(seen.scene, c.loaded);
    EXPECT_EQ(seen.background, c.background);
    TearDown();
  }
}

TEST_F(Loaders, ShowingTheLoadingSceneAgainStartsAFreshWait) {
  stageOne("Load2");
  frames(1);
  seconds(3.0);
  stageOne("Load2");  // the same loading scene, loaded again before its load
  frames(1);
  const double restarted = now();
  LoadSeen seen = runUntilLoad(5.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_NEAR(seen.requestedAt - restarted, 4.0, 1.5 * kStep);
  EXPECT_EQ(seen.scene, "2");
}

TEST_F(Loaders, AnUnknownTargetLogsAnErrorAndTheSceneStays) {
  // A content folder without "Level3" (Intro4's target): the loading screen stays.
  platform::EngineConfig cfg;
  engine = std::make_unique<platform::Engine>(cfg);
  engine->scenes().addScene({"stage", "stage.json"});
  platform::LogCapture log(engine->log());
  stageOne("Intro4");
  seconds(4.5);
  EXPECT_TRUE(log.contains(platform::LogLevel::Error, "Level3"));
  EXPECT_EQ(current(), "stage");
  EXPECT_NE(engine->find("Host"), nullptr);
}

TEST_F(Loaders, LoadSwitchesAtOnce) {
  stageOne("Load");
  frames(1);
  EXPECT_EQ(current(), "Kelvane");
}

TEST_F(Loaders, Intro5WaitsThirtyFiveSecondsThenFadesFourBeforeTheMainMenu) {
  stageOne("Intro5");
  frames(1);
  const double started = now();
  seconds(35.0 - 2 * kStep);
  EXPECT_EQ(game::FadeInOut::fadeDir, -1);
  EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.5f);
  seconds(3 * kStep);
  EXPECT_EQ(game::FadeInOut::fadeDir, 1);
  EXPECT_FLOAT_EQ(game::FadeInOut::fadeSpeed, 0.2f);
  EXPECT_FALSE(engine->scenes().loadPending());
  LoadSeen seen = runUntilLoad(5.0);
  ASSERT_TRUE(seen.happened);
  EXPECT_NEAR(seen.requestedAt - started, 39.0, 2 * kStep);
  EXPECT_EQ(seen.scene, "MainMenu");
  EXPECT_TRUE(seen.background);
}

// ---- boot ----

struct BootCase {
  const char* name;
  std::vector<std::pair<std::string, int>> stored;
  bool deleteAllFirst;
  const char* expected;
};

TEST_F(Loaders, BootGoesToTheLanguageSceneOnlyOnTheFirstStart) {
  const BootCase cases[] = {
      {"fresh store", {}, false, "Intro"},
      {"language chosen", {{"NewStart", 1}, {"NewLengiu", 2}}, false, "MainMenu"},
      {"a flag nobody writes", {{"NewStart", 2}}, false, "Intro"},
      {"after DeleteAllPrefs", {{"NewStart", 1}, {"NewLengiu", 1}, {"NewLevel3Save", 1}}, true, "Intro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (auto& [k, v] : c.stored) prefs().setInt(k, v);
    if (c.deleteAllFirst) {
      stageOne("DeleteAllPrefs", {{"Attention", "clears everything"}});
      frames(1);
      EXPECT_TRUE(prefs().all().empty());
    }
    stageOne("Intro");
    frames(1);
    const double started = now();
    LoadSeen seen = runUntilLoad(9.0);
    ASSERT_TRUE(seen.happened);
    EXPECT_NEAR(seen.requestedAt - started, 8.0, 1.5 * kStep);
    EXPECT_EQ(seen.scene, c.expected);
    EXPECT_TRUE(seen.background);
    TearDown();
  }
}

TEST_F(Loaders, BootDecidesOnTheFlagAsItWasAtStart) {
  // A language stored during the 8 s does not turn this boot towards the main menu.
  stageOne("Intro");
  frames(1);
  seconds(2);
  prefs().setInt("NewStart", 1);
  LoadSeen seen = runUntilLoad(7.0);
  EXPECT_EQ(seen.scene, "Intro");
}

// ---- the scene stepper ----

class Picker : public FlowWorld {
protected:
  // Clicks the picker's button through the GUI, at `times` seconds after the engine started.
  void scriptClicks(int count, double first, double gap) {
    auto& input = platform::installInput(*engine);
    platform::Rect r = game::ScenePicker::buttonRect(engine->module<platform::Device>()->screenWidth());
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "{\"t\": " + std::to_string(first + i * gap) + ", \"action\": \"click\", \"at\": {\"gui\": [" +
              std::to_string(r.x + r.width / 2) + ", " + std::to_string(r.y + r.height / 2) + "]}}\n";
    std::vector<std::string> errors;
    auto actions = platform::parseInputScript(text, errors);
    ASSERT_TRUE(errors.empty());
    input.setSource(platform::makeScriptedSource(*engine, actions));
  }
};

TEST_F(Picker, DrawsItsButtonHalfwayAcrossMinusFifty) {
  engine->module<platform::Device>()->setScreenSize(1281, 720);  // 1281 / 2 is 640 in whole pixels
  stageOne("ScenePicker");
  frames(2);
  const auto& list = engine->module<platform::Gui>()->drawList();
  bool found = false;
  for (const auto& cmd : list)
    if (cmd.kind == platform::GuiDrawCommand::Kind::Text && cmd.text == "Next Scene") found = true;
  EXPECT_TRUE(found);
  platform::Rect r = game::ScenePicker::buttonRect(1281);
  EXPECT_FLOAT_EQ(r.x, 590);
  EXPECT_FLOAT_EQ(r.y, 50);
  EXPECT_FLOAT_EQ(r.width, 100);
  EXPECT_FLOAT_EQ(r.height, 20);
  bool backgroundAtRect = false;
  for (const auto& cmd : list)
    if (cmd.rect.x == 590 && cmd.rect.y == 50 && cmd.rect.width == 100 && cmd.rect.height == 20) backgroundAtRect = true;
  EXPECT_TRUE(backgroundAtRect);
}

TEST_F(Picker, StepsOneToEightThenBackToZeroAndRemovesItself) {
  scriptClicks(9, 0.5, 0.25);
  stageOne("ScenePicker");
  std::vector<int> indices;
  int last = engine->scenes().currentBuildIndex();
  for (int f = 0; f < 4 * 60; ++f) {
    frames(1);
    int now = engine->scenes().currentBuildIndex();
    if (now != last) indices.push_back(now);
    last = now;
  }
  EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
  // The ninth click removed the picker along with the scene change.
  EXPECT_TRUE(engine->findComponents<game::ScenePicker>(true).empty());
}

TEST_F(Picker, SurvivesLoadsAndCountsItsOwnClicksOnly) {
  stageOne("ScenePicker");
  frames(1);
  auto* picker = engine->findComponent<game::ScenePicker>();
  ASSERT_NE(picker, nullptr);
  // A load that is not the picker's does not change its count.
  engine->scenes().load("Level2");
  frames(1);
  ASSERT_EQ(engine->findComponent<game::ScenePicker>(), picker);
  picker->next();
  frames(1);
  EXPECT_EQ(engine->scenes().currentBuildIndex(), 1);
  EXPECT_EQ(picker->currentScene(), 1);
  // Loading the picker's own scene again adds a second picker.
  stageOne("ScenePicker");
  frames(1);
  EXPECT_EQ(engine->findComponents<game::ScenePicker>().size(), 2u);
}

}  // namespace
