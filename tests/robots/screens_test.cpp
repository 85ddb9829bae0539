// The score screen, the pause menu and the start loader.
#include "flow/progress_keys.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_store.h"
#include "robot_world.h"
#include "robots/DemoControl.h"
#include "robots/GameOverGUI.h"
#include "robots/GameScore.h"
#include "robots/InitLevelManager.h"

using namespace platform;
using namespace game;

namespace {

// Checks the score sheet, the score screen, the pause menu and the start loader by running real
// frames and reading back what the GUI drew. Two plain functions, points and play time, are tested
// without an engine. The rest share the Screens fixture, which adds device, input and GUI to the
// robot world. A typical test makes a component, runs a frame so that there is a draw list, looks
// up a button's position there, and scripts a click at that point a little later. Script times are
// taken from the unscaled clock, because a paused game stops the scaled one.
TEST(ScoreSheet, PointsPrizeKillsAndDeathsDivideThem) {
  struct Case {
    int buzzers, spiders, mechs, deaths, points;
  };
  // The same kills give 900 points with no deaths, 9 with one and 1 with seven: the first death
  // costs a factor of 100, and 9 / 7 is cut down to 1. No deaths must not divide at all, and a
  // small score with deaths may end at 0.
  for (Case c : {Case{3, 2, 1, 0, 900}, Case{3, 2, 1, 1, 9}, Case{3, 2, 1, 7, 1}, Case{0, 0, 0, 0, 0}, Case{0, 1, 0, 2, 0}})
    EXPECT_EQ(robotScorePoints(c.buzzers, c.spiders, c.mechs, c.deaths), c.points)
        << c.buzzers << " " << c.spiders << " " << c.mechs << " " << c.deaths;
  // 125 s is 2 * 60 + 5. Seconds are not padded to two digits, and the minutes stay even when they
  // are 0.
  EXPECT_EQ(playTimeText(125), "2m 5s");
  EXPECT_EQ(playTimeText(59), "0m 59s");
}

struct Screens : robot_test::RobotWorld {
  Input* input = nullptr;
  Gui* gui = nullptr;

  void SetUp() override {
    RobotWorld::SetUp();
    installDevice(engine);
    input = &installInput(engine);
    gui = &installGui(engine);
    // The listener volume is static, so it outlives the engine of a single test. It is set to 1
    // here and again in TearDown so that a muted test cannot affect the next one.
    Audio::setListenerVolume(1);
  }
  void TearDown() override {
    Audio::setListenerVolume(1);
    engine.time().timeScale = 1;
    RobotWorld::TearDown();
  }
  // Replaces the input source with a scripted one, one JSON action per line. The ASSERT leaves
  // only this helper on a parse error, not the calling test; errors[0] is read only when there is
  // an error.
  void script(const std::string& lines) {
    std::vector<std::string> errors;
    auto actions = parseInputScript(lines, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    input->setSource(makeScriptedSource(engine, std::move(actions)));
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (auto& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Text) out.push_back(c.text);
    return out;
  }
  // The centre of the n-th texture drawn by the pass (GUI pixels).
  Vec2 drawnTexture(const std::shared_ptr<Texture>& t) const {
    // Textures are matched by pointer, so each button under test needs a texture object of its
    // own. The first match wins, and (-1, -1) means not drawn, which is why callers check x > 0
    // before they click.
    for (auto& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Texture && c.texture == t) return c.rect.center();
    return Vec2(-1.0f);
  }
};

TEST_F(Screens, TheScoreScreenFadesInAfterItsDelayAndShowsTheLevelsFigures) {
  SceneObject* level = engine.createObject("Level");
  level->setLayer(0);
  level->addComponent<GameScore>();
  engine.layers().setName(10, "Enemies");
  for (const char* name : {"KamikazeBuzzer", "KamikazeBuzzer", "EnemyMech", "ConfusedEnemyMech"}) {
    SceneObject* dead = engine.createObject(name);
    dead->setLayer(10);
    GameScore::RegisterDeath(*dead);
  }
  // 125.9 s must show as "2m 5s", so the fraction is cut off, not rounded. The text is checked
  // over 4.5 s later, when the clock is past 130 s, so the play time must not run on while the
  // screen is up.
  seconds(125.9);
  auto* score = make<GameOverGUI>("Score", [](GameOverGUI&) {});
  const double start = now();
  frame();
  // Two buzzers and two mechs without a death: ConfusedEnemyMech has to count as a mech just as
  // EnemyMech does.
  EXPECT_EQ(score->shownPoints(), 1200);
  // Takes the alpha of the first texture in the draw list. With no texture it gives -1, which
  // fails the check instead of passing for a transparent cover.
  auto opacityOfCover = [&] {
    for (auto& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Texture) return c.color.a;
    return -1.0f;
  };
  while (now() - start < 3.5 - 1e-6) frame();
  EXPECT_NEAR(opacityOfCover(), 0.5f, 0.03f) << "half opacity 3.5 s after start";
  while (now() - start < 4.5 + 0.03) frame();
  auto shown = texts();
  for (const char* line : {"Buzzers disabled", "Mechs destroyed", "Deaths", "Time", "2m 5s", "Points", "1200"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line;
  for (auto& c : gui->drawList())
    if (c.kind == GuiDrawCommand::Kind::Text && c.text == "Points") {
      EXPECT_FLOAT_EQ(c.color.a, 1.0f) << "fully opaque";
    }
  EXPECT_TRUE(input->cursorVisible());
}

TEST_F(Screens, WithoutAScoreEveryFigureIsZero) {
  auto* score = make<GameOverGUI>("Score", [](GameOverGUI& g) { g.delay = 0; });
  frames(2);
  EXPECT_EQ(score->shownPoints(), 0);
  EXPECT_EQ(warnings("Game score"), 0);
}

TEST_F(Screens, ThePauseIconFreezesTimeAndResumeOrTheIconAgainLetsItRun) {
  auto icon = Texture2D::solid(Color(1.0f));
  auto resume = Texture2D::solid(Color(0.5f));
  make<DemoControl>("Menu", [&](DemoControl& d) {
    d.pauseIcon = icon;
    d.resumeButton = resume;
  });
  frame();
  Vec2 corner = drawnTexture(icon);
  // The GUI is 1280 x 720, so the icon's centre lies 24 pixels in from the right and top edges, at
  // (1256, 24). The scripted clicks below use that same point.
  EXPECT_EQ(corner, Vec2(1280 - 24, 24)) << "top right";
  const double t = engine.time().unscaledTime;
  script(R"({"t": )" + std::to_string(t + 0.1) + R"(, "action": "click", "at": {"gui": [1256, 24]}})");
  for (int i = 0; i < 20; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  Vec2 at = drawnTexture(resume);
  ASSERT_GT(at.x, 0);
  const double u = engine.time().unscaledTime;
  // Three clicks, 0.1, 0.5 and 0.9 s from now. The runs below stop between them: 15 frames reach
  // 0.3 s, 20 more reach 0.7 s and the last 20 reach 1.1 s, so each check sees the effect of
  // exactly one further click.
  script(R"({"t": )" + std::to_string(u + 0.1) + R"(, "action": "click", "at": {"gui": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + "]}}\n" + R"({"t": )" + std::to_string(u + 0.5) +
         R"(, "action": "click", "at": {"gui": [1256, 24]}})" + "\n" + R"({"t": )" + std::to_string(u + 0.9) +
         R"(, "action": "click", "at": {"gui": [1256, 24]}})");
  for (int i = 0; i < 15; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 1.0f) << "resumed by the button";
  for (int i = 0; i < 20; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  for (int i = 0; i < 20; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 1.0f) << "the icon again resumes";
}

TEST_F(Screens, TheSavedSoundSwitchSilencesTheLevelAndTheButtonTurnsItBackOn) {
  // The preference has to be stored before the menu is made. SetUp left the volume at 1, so the 0
  // below can only come from the menu applying the saved switch.
  engine.prefs().setInt("Play audio", 0);
  auto mute = Texture2D::solid(Color(0.25f));
  auto* menu = make<DemoControl>("Menu", [&](DemoControl& d) { d.muteButton = mute; });
  frame();
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_FALSE(menu->AudioEnabled());
  // The mute button is looked up with the game paused, as the menu's buttons belong to the pause
  // state.
  menu->FlipPause();
  frame();
  Vec2 at = drawnTexture(mute);
  ASSERT_GT(at.x, 0);
  const double u = engine.time().unscaledTime;
  script(R"({"t": )" + std::to_string(u + 0.1) + R"(, "action": "click", "at": {"gui": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + "]}}");
  for (int i = 0; i < 20; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.prefs().getInt("Play audio"), 1);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  menu->FlipMute();
  // The fallback of 1 makes a missing entry fail: only a stored 0 passes.
  EXPECT_EQ(engine.prefs().getInt("Play audio", 1), 0);
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
}

TEST_F(Screens, TheMenuOffersWhatThePlatformAllows) {
  struct Case {
    DevicePlatform platform;
    bool fullScreen, quit;
  };
  for (Case c : {Case{DevicePlatform::WindowsDesktop, true, true}, Case{DevicePlatform::BrowserWindowed, false, false},
                 Case{DevicePlatform::AndroidPhone, false, true}}) {
    engine.module<Device>()->setPlatform(c.platform);
    auto full = Texture2D::solid(Color(0.1f));
    auto quit = Texture2D::solid(Color(0.2f));
    auto* menu = make<DemoControl>("Menu", [&](DemoControl& d) {
      d.fullscreenButton = full;
      d.quitButton = quit;
    });
    // Setting the time scale directly is enough to bring up the menu's buttons; FlipPause is not
    // needed for it.
    engine.time().timeScale = 0;
    engine.runFrame(0.02f);
    EXPECT_EQ(drawnTexture(full).x > 0, c.fullScreen) << devicePlatformName(c.platform);
    EXPECT_EQ(drawnTexture(quit).x > 0, c.quit) << devicePlatformName(c.platform);
    // The menu must go before the next row, or two menus would draw into the same list.
    engine.destroyNow(&menu->object());
  }
}

// The buttons' pictures are plain bars: each says what it does, in the chosen language, and
// its words fit on it.
TEST_F(Screens, TheMenuButtonsSayWhatTheyDoInTheChosenLanguage) {
  engine.module<Device>()->setPlatform(DevicePlatform::WindowsDesktop);
  struct Case {
    int language;
    std::vector<std::string> words;
  };
  for (const Case& c : {Case{game::keys::kEnglish, {">", "Resume", "Full screen", "Sound: on", "Restart", "Quit"}},
                        Case{game::keys::kRussian, {"Продолжить", "Во весь экран", "Звук: вкл.", "Заново", "Выход"}}}) {
    // Set before the menu is made and before its first frame, so that its words are drawn in this
    // language from the start.
    engine.prefs().setInt(game::keys::kNewLengiu, c.language);
    auto* menu = make<DemoControl>("Menu", [&](DemoControl& d) {
      d.pauseIcon = Texture2D::solid(Color(1.0f));
      for (auto* b : {&d.resumeButton, &d.fullscreenButton, &d.muteButton, &d.restartButton, &d.quitButton})
        *b = Texture2D::solid(Color(0.3f));
    });
    frame();
    // The whole list is compared, so a single button label drawn while the game runs would fail
    // here.
    EXPECT_EQ(texts(), std::vector<std::string>{"II"}) << "running: only the icon";
    menu->FlipPause();
    engine.runFrame(0.02f);
    const std::vector<std::string> shown = texts();
    for (const std::string& w : c.words)
      EXPECT_NE(std::find(shown.begin(), shown.end(), w), shown.end()) << w;
    for (const GuiDrawCommand& t : gui->drawList())
      if (t.kind == GuiDrawCommand::Kind::Text) {
        // Compares the measured width of each drawn text with its own rectangle, so a longer
        // translation that spills over its button is caught.
        EXPECT_LE(guiTextSize(t.text, t.fontSize, 0).x, t.rect.width) << t.text;
      }
    // The next language starts with the "only the icon" check, which needs a running game.
    engine.time().timeScale = 1;
    engine.destroyNow(&menu->object());
  }
}

TEST_F(Screens, TheScoreScreensRestartButtonLeavesForTheFirstScene) {
  buildOrder({"First", "Level"});
  engine.scenes().load("Level");
  frame();
  auto restart = Texture2D::solid(Color(0.7f));
  make<GameOverGUI>("Score", [&](GameOverGUI& g) {
    // No delay and a quick fade have the screen up well within the 20 frames (0.4 s) run below.
    g.delay = 0;
    g.fadeSpeed = 10;
    g.restartButton = restart;
  });
  frames(20);
  Vec2 at = drawnTexture(restart);
  ASSERT_GT(at.x, 0);
  EXPECT_NEAR(at.x, 640, 0.5f) << "centred";
  const double u = engine.time().unscaledTime;
  script(R"({"t": )" + std::to_string(u + 0.1) + R"(, "action": "click", "at": {"gui": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + "]}}");
  // The click is due after 0.1 s; the loop stops as soon as the scene has changed and gives up
  // after 30 frames, or 0.6 s.
  for (int i = 0; i < 30 && engine.scenes().currentName() != "First"; ++i) frame();
  EXPECT_EQ(engine.scenes().currentName(), "First");
}

TEST_F(Screens, OnPhonesTheBackKeyQuitsAndTheMenuKeyPauses) {
  engine.module<Device>()->setPlatform(DevicePlatform::AndroidPhone);
  make<DemoControl>("Menu", [](DemoControl&) {});
  frame();
  const double u = engine.time().unscaledTime;
  // The key is down from 0.05 to 0.15 s, and the ten frames cover 0.2 s, so both press and release
  // fall inside the run. The escape key below is timed the same way, but is pressed while the game
  // is paused.
  script(R"({"t": )" + std::to_string(u + 0.05) + R"(, "action": "hold", "key": "menu", "duration": 0.1})");
  for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  EXPECT_FALSE(engine.quitRequested() || engine.module<Device>()->quitNotified());
  const double v = engine.time().unscaledTime;
  script(R"({"t": )" + std::to_string(v + 0.05) + R"(, "action": "hold", "key": "escape", "duration": 0.1})");
  for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Screens, RestartUnpausesDropsThePauseMenuAndLoadsTheFirstScene) {
  buildOrder({"First", "Level"});
  engine.scenes().load("Level");
  frame();
  make<DemoControl>("Menu", [](DemoControl&) {});
  engine.time().timeScale = 0;
  DemoControl::Restart(engine);
  frame();
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_EQ(engine.scenes().currentName(), "First");
  EXPECT_EQ(engine.findComponent<DemoControl>(), nullptr);
}

TEST_F(Screens, TheStartLoaderShowsItsSplashUntilTheNextSceneHasLoaded) {
  buildOrder({"First", "startgame", "Level"});
  // The loader arrives with its own scene, which reports itself loaded before it starts.
  std::ofstream(contentDir / "scenes" / "s1.json")
      << R"({"objects": [{"name": "Loader", "components": [{"type": "InitLevelManager"}]}]})";
  engine.scenes().load("startgame");
  int covers = 0, framesLoading = 0;
  for (int i = 0; i < 6 && engine.scenes().currentName() != "Level"; ++i) {
    frame();
    // Only a texture over the full 1280 x 720 counts as the cover. It is counted before the scene
    // check below, so a cover drawn in the very frame of the switch is included.
    for (auto& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Texture && c.rect.width == 1280 && c.rect.height == 720) ++covers;
    if (engine.scenes().currentName() != "startgame") break;
    SceneObject* loaderObject = engine.find("Loader");
    ASSERT_NE(loaderObject, nullptr);
    if (loaderObject->getComponent<InitLevelManager>()->isLoading()) ++framesLoading;
  }
  EXPECT_GE(framesLoading, 1) << "its own scene's load does not end the splash";
  EXPECT_EQ(covers, 1) << "the black cover, drawn once while the next scene was on its way";
  EXPECT_EQ(engine.scenes().currentName(), "Level") << "the next scene in the build order";
  SceneObject* kept = engine.find("Loader");
  ASSERT_NE(kept, nullptr) << "kept across the load";
  auto* loader = kept->getComponent<InitLevelManager>();
  EXPECT_FALSE(loader->isLoading());
  frame();
  EXPECT_TRUE(gui->drawList().empty()) << "nothing more once loaded";
}

TEST_F(Screens, AWideSplashIsScaledDownToTheScreenWidth) {
  buildOrder({"startgame", "Level"});
  engine.scenes().load("startgame");
  frame();
  // 2560 pixels are halved to 1280, so the height goes from 400 to 200, and centring gives y =
  // (720 - 200) / 2 = 260.
  auto splash = Texture2D::solid(Color(1.0f), 2560, 400);
  make<InitLevelManager>("Loader", [&](InitLevelManager& l) { l.splash = splash; });
  frame();
  bool scaled = false;
  for (auto& c : gui->drawList())
    if (c.texture == splash) scaled = c.rect.width == 1280 && c.rect.height == 200 && c.rect.y == 260;
  EXPECT_TRUE(scaled);
}

}  // namespace
