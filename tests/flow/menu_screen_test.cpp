// The 3D menus with the keys and a game controller, the locked look and its reason, the
// labels in the chosen language, and the brightness outside the levels, on the real scenes.

#include <gtest/gtest.h>

#include <functional>

#include "flow/FadeInOut.h"
#include "flow/LockedLook.h"
#include "flow/MenuScreen.h"
#include "flow/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/install.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/renderers.h"
#include "platform/render/text.h"
#include "platform/scene/scene_store.h"
#include "player/settings_keys.h"

using namespace platform;

namespace {

// Keys held as the test says, frame by frame.
class HeldKeys : public InputSource {
public:
  std::vector<std::string> held;
  void sample(InputFrame& f, double) override { f.keysHeld = held; }
};

class MenuScreenTest : public ::testing::Test {
protected:
  std::unique_ptr<Engine> engine;
  HeldKeys* keys = nullptr;

  void SetUp() override {
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    engine = std::make_unique<Engine>(cfg);
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
    auto source = std::make_unique<HeldKeys>();
    keys = source.get();
    engine->module<Input>()->setSource(std::move(source));
    engine->prefs().setInt(game::keys::kNewLengiu, game::keys::kEnglish);
  }
  void TearDown() override { game::FadeInOut::resetShared(); }

  void load(const char* scene) {
    ASSERT_TRUE(engine->scenes().loadNow(scene).ok());
    engine->runFrames(2);
  }
  // One press of `key`: down for a frame, then up for a frame.
  void tap(const std::string& key) {
    keys->held = {key};
    engine->runFrames(1);
    keys->held.clear();
    engine->runFrames(1);
  }
  game::MenuScreen& menu() { return *engine->findComponent<game::MenuScreen>(); }
  std::string focusedName() { return menu().focused() ? menu().focused()->name() : ""; }
};

TEST_F(MenuScreenTest, TheDpadMovesAVisibleFocusAndAPressesTheFocusedButton) {
  load("MainMenu");
  EXPECT_FALSE(menu().focusShown());
  tap("pad down");  // the first move only shows the focus
  EXPECT_TRUE(menu().focusShown());
  EXPECT_EQ(focusedName(), "PlayButton");
  tap("pad down");
  EXPECT_EQ(focusedName(), "OptionsButton");
  tap("pad up");
  EXPECT_EQ(focusedName(), "PlayButton");
  // The focus frame is drawn.
  bool framed = false;
  for (const GuiDrawCommand& c : engine->module<Gui>()->drawList()) framed |= c.ownerType == "MenuScreen";
  EXPECT_TRUE(framed);
  tap("pad down");
  tap("pad a");  // the options button acts on the press
  EXPECT_EQ(engine->scenes().currentName(), "Options");
}

TEST_F(MenuScreenTest, BGoesBackAndReleaseButtonsActOnlyWhenALifts) {
  load("selectlevel");
  tap("pad b");
  EXPECT_EQ(engine->scenes().currentName(), "MainMenu");
  load("selectlevel");
  tap("down");  // the keys move the same focus
  EXPECT_EQ(focusedName(), "Level1");
  keys->held = {"return"};
  engine->runFrames(2);
  EXPECT_EQ(engine->scenes().currentName(), "selectlevel") << "level 1 opens on the release";
  keys->held.clear();
  engine->runFrames(2);
  EXPECT_EQ(engine->scenes().currentName(), "pr");
}

TEST_F(MenuScreenTest, ALockedLevelLooksLockedAndSaysWhyWithoutLoading) {
  engine->prefs().setInt(game::keys::kNewLevel3Save, 1);  // 3 open, 2 and 4 still closed
  load("selectlevel");
  for (int n : {2, 3, 4}) {
    SCOPED_TRACE(n);
    auto* look = engine->find("Level" + std::to_string(n))->getComponent<game::LockedLook>();
    ASSERT_NE(look, nullptr);
    const bool open = n == 3;
    EXPECT_EQ(look->locked(), !open);
    SceneObject* mark = engine->find(n == 2 ? "Level2Locked" : "Level" + std::to_string(n) + "Lock");
    EXPECT_EQ(mark != nullptr, !open) << "the lock mark shows exactly while locked";
    const Color label = engine->find("Level" + std::to_string(n) + "Label")->getComponent<TextMesh>()->color;
    EXPECT_EQ(label.r > 0.4f, !open) << "a locked label is greyed";
  }
  // A tap on locked level 4: the reason, no load.
  engine->module<Input>()->pressObject(engine->find("Level4"));
  engine->module<Input>()->releaseObject(engine->find("Level4"));
  engine->runFrames(1);
  EXPECT_EQ(engine->scenes().currentName(), "selectlevel");
  auto* look = engine->find("Level4")->getComponent<game::LockedLook>();
  EXPECT_EQ(look->shownReason(), "Finish level 3 first");
  bool drawn = false;
  for (const GuiDrawCommand& c : engine->module<Gui>()->drawList()) drawn |= c.text == "Finish level 3 first";
  EXPECT_TRUE(drawn);
  engine->prefs().setInt(game::keys::kNewLengiu, game::keys::kRussian);
  EXPECT_EQ(look->shownReason(), "Сначала пройдите уровень 3");
  engine->runSeconds(3.1);
  EXPECT_EQ(look->shownReason(), "") << "the reason goes away";
}

TEST_F(MenuScreenTest, LabelsShowTheChosenLanguageOnlyAndBothBeforeAChoice) {
  struct Case {
    int language;
    const char* continueLabel;
  };
  for (const Case c : {Case{game::keys::kEnglish, "Continue"}, Case{game::keys::kRussian, "Продолжить"},
                       Case{0, "Continue\nПродолжить"}}) {
    engine->prefs().setInt(game::keys::kNewLengiu, c.language);
    load("MainMenu");
    EXPECT_EQ(engine->find("ContinueButtonLabel")->getComponent<TextMesh>()->text, c.continueLabel);
  }
}

TEST_F(MenuScreenTest, BrightnessIsTheGammaOfEveryScene) {
  engine->prefs().setInt(game::settings::kBrightness.key, 150);
  for (const char* scene : {"Boot", "MainMenu", "Options", "Load1"}) {
    load(scene);
    EXPECT_FLOAT_EQ(engine->module<Renderer>()->presentGamma(), 1.5f) << scene;
  }
  engine->prefs().setInt(game::settings::kBrightness.key, 80);
  engine->runFrames(1);
  EXPECT_FLOAT_EQ(engine->module<Renderer>()->presentGamma(), 0.8f) << "a change counts from the next frame";
}

}  // namespace

namespace {

// The options: the settings rows start with the focus; up past the first row reaches the
// language buttons, down past the last row reaches Back, and back onto the rows again.
TEST_F(MenuScreenTest, TheOptionsFocusRunsFromTheLanguageButtonsOverTheRowsToBack) {
  load("Options");
  EXPECT_FALSE(menu().focusShown()) << "the rows have it first";
  tap("pad up");
  ASSERT_TRUE(menu().focusShown());
  const std::string language = focusedName();
  EXPECT_TRUE(language == "ButtnRUOP" || language == "ButtnENGOP") << language;
  tap("pad down");  // onto the rows again, at the first
  const int rows = static_cast<int>(game::settings::kAll.size());
  for (int i = 0; i < rows; ++i) tap("pad down");  // past the last row
  EXPECT_EQ(focusedName(), "Back");
  tap("pad a");
  EXPECT_EQ(engine->scenes().currentName(), "MainMenu");
  load("Options");
  tap("pad up");
  tap("pad right");
  EXPECT_EQ(focusedName(), "ButtnENGOP");
  tap("pad left");
  EXPECT_EQ(focusedName(), "ButtnRUOP");
  tap("pad a");  // Russian: the options scene reloads
  EXPECT_EQ(engine->prefs().getInt(game::keys::kNewLengiu), game::keys::kRussian);
}

}  // namespace
