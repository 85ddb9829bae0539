// The flow's scenes in content/: they load cleanly, every name the flow loads leads
// somewhere, every button can be tapped, and the level placeholders carry what opens the
// next level.

#include <gtest/gtest.h>

#include <set>

#include "flow/FadeInOut.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/install.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_store.h"
#include "support/validation.h"

using namespace platform;

namespace {

// Every scene name a flow script loads, as the scripts write it.
const char* const kLoadedNames[] = {
    "Intro", "MainMenu", "MainMenuSvet", "Options", "selectlevel", "SelectLevel", "selectlevel2", "Continue",
    "pr",    "Load1",    "Load2",        "Load3",   "Load4",       "Load5",       "Load6",        "LoadWin",
    "1",     "2",        "Level",        "Level0-a", "Level1",     "Level2",      "Level3",       "startgame",
    "Kelvane", "Win",    "win",          "end",     "theend"};

// The flow's own scenes: the first scene and every scene above.
std::vector<std::string> flowScenes() {
  std::vector<std::string> out = {"Boot"};
  // "SelectLevel" is left out because it resolves to the same scene as "selectlevel" and would be
  // loaded twice. "Win" and "win" both stay, being different scenes.
  for (const char* n : kLoadedNames)
    if (std::string(n) != "SelectLevel") out.push_back(n);
  return out;
}

// These are registered type names, looked up as text. A name the registry does not know gives an
// empty list, which the button test reports as being in no scene.
const char* const kButtonTypes[] = {"ButtnRUS", "ButtnENG", "ButtnRUOP", "ButtnENGOP", "MainMenu", "Options",
                                    "Back", "BackII", "LoadChapters", "LoadLL", "DeadContinue", "DedMainMenu",
                                    "Level1Buttn", "Level2Buttn", "Level3Buttn", "Level4Buttn", "Level5Buttn",
                                    "Level6Buttn", "Continue", "Glava2", "LoadAbout"};

class Scenes : public ::testing::Test {
protected:
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    // The fade keeps state that outlives an engine, so it is reset before each one is built and
    // again in TearDown, and no test inherits it from another.
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    engine = std::make_unique<Engine>(cfg);
    // Validation is hooked in before anything is installed or loaded, so it covers the first frame
    // of every scene a test opens.
    testing_support::validateEveryFrame(*engine);
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
  }
  void TearDown() override { game::FadeInOut::resetShared(); }
  // An unknown type yields an empty list instead of an error, so the callers' count checks are
  // what expose it.
  std::vector<Component*> all(const char* type) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    return t ? engine->findComponents(*t, true) : std::vector<Component*>{};
  }
};

TEST_F(Scenes, TheFirstSceneBoots) {
  ASSERT_FALSE(engine->scenes().buildOrder().empty());
  EXPECT_EQ(engine->scenes().buildOrder()[0].name, "Boot");
  ASSERT_TRUE(engine->scenes().loadNow("Boot").ok());
  EXPECT_EQ(all("Intro").size(), 1u);
}

TEST_F(Scenes, EveryNameTheFlowLoadsLeadsToAScene) {
  // resolve() only looks a name up, so this loop can go through the names without loading a scene.
  for (const char* name : kLoadedNames) EXPECT_TRUE(engine->scenes().resolve(name).has_value()) << name;
  // Letter case: "Win" and "win" are two scenes; "SelectLevel" is the level selection.
  EXPECT_NE(engine->scenes().resolve("Win"), engine->scenes().resolve("win"));
  EXPECT_EQ(engine->scenes().resolve("SelectLevel"), engine->scenes().resolve("selectlevel"));
}

TEST_F(Scenes, EachLoadsWithoutProblemsAndHasAFadeAndAMainCamera) {
  for (const auto& name : flowScenes()) {
    SCOPED_TRACE(name);
    // A new capture for each scene starts its counts at zero, so a warning is reported under the
    // scene that caused it.
    LogCapture log(engine->log());
    SceneLoadReport r = engine->scenes().loadNow(name);
    // Every load error is added as its own failure and the loop goes on, so one run lists the
    // problems of all scenes.
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    // One frame runs before the log is counted, so complaints made when components start are
    // included as well as those from loading.
    engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    // Exactly one also shows that the load replaced the scene before it: a fade left behind would
    // make two.
    EXPECT_EQ(all("FadeInOut").size(), 1u);
    EXPECT_NE(Camera::main(*engine), nullptr);
  }
}

TEST_F(Scenes, EveryButtonSitsOnAColliderThatATapReaches) {
  std::set<std::string> seen;
  for (const auto& name : flowScenes()) {
    ASSERT_TRUE(engine->scenes().loadNow(name).ok()) << name;
    engine->runFrame(1.0f / 60.0f);
    Input::SceneQueries* queries = engine->module<Input>()->sceneQueries();
    ASSERT_NE(queries, nullptr);
    for (const char* type : kButtonTypes)
      for (Component* c : all(type)) {
        SCOPED_TRACE(name + ": " + c->object().name());
        seen.insert(type);
        EXPECT_NE(c->object().getComponent<Collider>(), nullptr);
        auto point = queries->screenPointOf(c->object());
        // The point is optional and is dereferenced below, so a button without a screen position
        // ends the test here.
        ASSERT_TRUE(point.has_value());
        // Picking at the button's own point must return that same object. Having a collider is not
        // enough, as another object in front would take the tap.
        EXPECT_EQ(queries->pick(*point).get(), &c->object());
      }
  }
  // The loop above checks only the buttons it finds, so a type placed in no scene would pass it
  // unnoticed. LoadLL is exempt from having to appear.
  for (const char* type : kButtonTypes)
    if (std::string(type) != "LoadLL") {
      EXPECT_TRUE(seen.count(type)) << type << " is in no scene";
    }
}

TEST_F(Scenes, SignsComeInBothLanguagesWithASwitcher) {
  for (const auto& name : flowScenes()) {
    if (name == "Boot") continue;  // the game's name only, the same in both languages
    SCOPED_TRACE(name);
    ASSERT_TRUE(engine->scenes().loadNow(name).ok());
    // The two switcher types are added together, so a scene may use either one or both, but not
    // neither.
    EXPECT_GE(all("RUSENG").size() + all("RUSENGDell").size(), 1u);
  }
}

// One level scene, the component type that ends it, and the writer types it must contain. Writers
// not listed here must be absent from the scene.
struct LevelCase {
  const char* scene;
  const char* outcome;
  std::vector<std::string> writers;
};

TEST_F(Scenes, LevelsOpenTheirButtonAndLeadOn) {
  const LevelCase cases[] = {
      {"1", "Win1", {}},
      {"2", "Win2", {"MenuLevel2"}},
      {"Level", "win3", {"MenuLevel3"}},
      {"Level0-a", "win4", {"MenuLevel4"}},
      {"Level1", "win5", {"MenuLevel5", "OPENCONTINUE"}},
      {"Level2", "Win6", {"MenuLevel6"}},
      {"Win", "WD", {}},
  };
  // Every writer named in a case has to be in this list too, since only these types are counted.
  const char* const writerTypes[] = {"MenuLevel2", "MenuLevel3", "MenuLevel4", "MenuLevel5", "MenuLevel6", "OPENCONTINUE"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(engine->scenes().loadNow(c.scene).ok());
    EXPECT_EQ(all(c.outcome).size(), 1u);
    for (const char* w : writerTypes) {
      bool wanted = std::find(c.writers.begin(), c.writers.end(), w) != c.writers.end();
      // Both directions are checked: "Level1" must hold one MenuLevel5 and one OPENCONTINUE and
      // none of the other four, while "1" and "Win" must hold none of the six.
      EXPECT_EQ(all(w).size(), wanted ? 1u : 0u) << w;
    }
  }
}

}  // namespace
