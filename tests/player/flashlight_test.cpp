// The flashlights: the toggle's 2 s lock, the touch button that forces the light every
// frame, and the flickering lamp's even odds.

#include <gtest/gtest.h>

#include "player/CharacteLamp.h"
#include "player/FlashlightMobile.h"
#include "player/FlashlightToggle.h"
#include "player/settings_keys.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "player_world.h"

namespace player_test {
namespace {

using game::CharacteLamp;
using game::FlashlightMobile;
using game::FlashlightToggle;

struct FlashlightTest : PlayerWorld {
  SceneObject* light = object("Light");
  SceneObject* host = object("Host");
};

TEST_F(FlashlightTest, ToggleIsLockedForTwoSecondsAndDropsRequestsMeanwhile) {
  // The first toggle switches on at t = 0; a second request `after` seconds later.
  struct Case {
    double after;
    bool secondToggles;
  };
  const Case cases[] = {{1.0, false}, {1.984375, false}, {2.0, true}, {3.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SceneObject* lamp = object("Lamp");
    lamp->setActive(false);
    auto* toggle = object("Toggle")->addComponent<FlashlightToggle>();
    toggle->flashlightObject = lamp;
    frames(1);
    const double t0 = now();
    toggle->ToggleFlashlight();
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(toggle->isToggling());
    engine.runSeconds(c.after - (now() - t0), kStep);
    toggle->ToggleFlashlight();
    EXPECT_EQ(lamp->activeSelf(), !c.secondToggles);
    EXPECT_EQ(toggle->isFlashlightOn(), !c.secondToggles);
    // A dropped request is not replayed when the lock ends.
    seconds(3);
    EXPECT_EQ(lamp->activeSelf(), !c.secondToggles);
    engine.destroy(lamp);
    engine.destroy(&toggle->object());
    frames(1);
  }
}

TEST_F(FlashlightTest, ToggleStartsBelievingTheLightIsOff) {
  // A light the scene left on stays on at the first toggle and goes off at the second.
  auto* toggle = host->addComponent<FlashlightToggle>();
  toggle->flashlightObject = light;
  frames(1);
  toggle->ToggleFlashlight();
  EXPECT_TRUE(light->activeSelf());
  seconds(2);
  toggle->ToggleFlashlight();
  EXPECT_FALSE(light->activeSelf());
  EXPECT_TRUE(logs.contains(LogLevel::Log, "Flashlight off"));
}

TEST_F(FlashlightTest, ToggleWithoutALightStillLocks) {
  auto* toggle = host->addComponent<FlashlightToggle>();
  frames(1);
  toggle->ToggleFlashlight();
  EXPECT_TRUE(toggle->isFlashlightOn());
  toggle->ToggleFlashlight();
  EXPECT_TRUE(toggle->isFlashlightOn());
}

TEST_F(FlashlightTest, ToggleIsReachableByMessage) {
  auto* toggle = host->addComponent<FlashlightToggle>();
  toggle->flashlightObject = light;
  light->setActive(false);
  frames(1);
  EXPECT_TRUE(host->sendMessage("ToggleFlashlight", {}, true));
  EXPECT_TRUE(light->activeSelf());
}

struct MobileTest : FlashlightTest {
  FlashlightMobile* mobile = nullptr;
  AudioSource* click = nullptr;
  std::shared_ptr<AudioClip> sound = AudioClip::silence("click", 0.25f);

  Device& device = installDevice(engine);

  MobileTest() {
    device.setPlatform(DevicePlatform::AndroidPhone);  // the button is a touch control
    click = host->addComponent<AudioSource>();
    click->setPlayOnAwake(false);
    mobile = host->addComponent<FlashlightMobile>();
    mobile->flashlightLight = light;
    mobile->flashlightSound = sound;
    mobile->audioEnter = click;
  }
  // A press and release inside the "Light" button (at 800 x 600 about GUI (7, 7, 63, 54),
  // top-left origin), and the frame after, whose frame call makes the light follow.
  void clickLight() {
    pointerAt(Vec2(40, 600 - 35));
    press();
    frames(1);
    release();
    frames(1);
    frames(1);
  }
};

TEST_F(MobileTest, ForcesTheWantedStateEveryFrame) {
  light->setActive(false);
  frames(1);
  EXPECT_TRUE(light->activeSelf());
  for (int i = 0; i < 3; ++i) {
    light->setActive(false);  // anything else switching it is undone by the next frame
    frames(1);
    EXPECT_TRUE(light->activeSelf());
  }
  mobile->flashlightBoolean = false;
  frames(1);
  EXPECT_FALSE(light->activeSelf());
  light->setActive(true);
  frames(1);
  EXPECT_FALSE(light->activeSelf());
}

TEST_F(MobileTest, ButtonSwitchesAndClicksBothWays) {
  frames(1);
  clickLight();
  EXPECT_FALSE(mobile->flashlightBoolean);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_EQ(click->clip(), sound);
  EXPECT_TRUE(click->isPlaying());
  click->stop();
  clickLight();
  EXPECT_TRUE(mobile->flashlightBoolean);
  EXPECT_TRUE(light->activeSelf());
  EXPECT_TRUE(click->isPlaying());
  EXPECT_TRUE(logs.contains(LogLevel::Log, "Flashlight off"));
  EXPECT_TRUE(logs.contains(LogLevel::Log, "Flashlight on"));
}

TEST_F(MobileTest, ButtonIsDrawnEveryPassAtItsPlace) {
  for (int i = 0; i < 3; ++i) {
    frames(1);
    bool drawn = false;
    for (const GuiDrawCommand& c : gui->drawList())
      if (c.kind == GuiDrawCommand::Kind::Text && c.text == "Light" && c.ownerType == "Flashlight Mobile") drawn = true;
    EXPECT_TRUE(drawn);
  }
  // A click elsewhere switches nothing.
  pointerAt(Vec2(400, 300));
  tap();
  frames(2);
  EXPECT_TRUE(mobile->flashlightBoolean);
}

bool lightDrawn(Gui& gui) {
  for (const GuiDrawCommand& c : gui.drawList())
    if (c.kind == GuiDrawCommand::Kind::Text && c.text == "Light" && c.ownerType == "Flashlight Mobile") return true;
  return false;
}

// The button is a touch control like the rest: a desktop shows it from the first finger
// on its screen on, a pause hides it (it would sit over the menu), and it grows and shrinks
// with the screen and the touch size setting, keeping the proportions of 70 x 60.
TEST_F(MobileTest, ButtonShowsOnlyOnTouchAndWhileTheGameRuns) {
  device.setPlatform(DevicePlatform::LinuxDesktop);
  frames(2);
  EXPECT_FALSE(lightDrawn(*gui)) << "mouse and keys: the L key switches it";
  clickLight();
  EXPECT_TRUE(mobile->flashlightBoolean) << "no button to click";
  src->next.fingers = {{1, Vec2(400, 300)}};
  frames(1);
  src->next.fingers.clear();
  frames(1);
  EXPECT_TRUE(lightDrawn(*gui)) << "a finger touched the screen";

  engine.time().timeScale = 0;  // paused
  frames(1);
  EXPECT_FALSE(lightDrawn(*gui));
  clickLight();
  EXPECT_TRUE(mobile->flashlightBoolean) << "a click on the menu does not reach it";
  engine.time().timeScale = 1;
  frames(1);
  EXPECT_TRUE(lightDrawn(*gui));
}

TEST_F(MobileTest, ButtonFollowsTheScreenAndTheTouchSize) {
  device.setScreenSize(1600, 600);  // wide: nothing but the height and the setting decide
  const Rect normal = mobile->buttonRect();
  EXPECT_NEAR(normal.width / normal.height, 70.0f / 60.0f, 1e-4f);
  EXPECT_GE(normal.height, 600 * 0.08f) << "a finger's size on this screen";
  engine.prefs().setInt(game::settings::kTouchSize.key, 150);
  EXPECT_NEAR(mobile->buttonRect().height, normal.height * 1.5f, 0.01f);
  engine.prefs().setInt(game::settings::kTouchSize.key, 100);
  device.setScreenSize(3200, 1200);
  EXPECT_NEAR(mobile->buttonRect().height, normal.height * 2, 0.01f);
  // Held upright, it keeps out of the objectives' column and its proportions.
  device.setScreenSize(720, 1280);
  const Rect upright = mobile->buttonRect();
  EXPECT_LE(upright.xMax(), 720 * 0.09f);
  EXPECT_NEAR(upright.width / upright.height, 70.0f / 60.0f, 1e-4f);
}

TEST_F(MobileTest, WorksWithoutSoundOrSource) {
  mobile->audioEnter = nullptr;
  mobile->flashlightSound = nullptr;
  frames(1);
  clickLight();
  EXPECT_FALSE(light->activeSelf());
}

TEST_F(FlashlightTest, LampFlickersWithEvenOddsIndependentlyOfTheLastFrame) {
  engine.random().seed(20240611);
  auto* flicker = host->addComponent<CharacteLamp>();
  flicker->lamp = light;
  const int kFrames = 20000;
  int lit = 0, litAfterLit = 0, afterLit = 0;
  bool previous = false;
  for (int i = 0; i < kFrames; ++i) {
    frames(1);
    const bool on = light->activeSelf();
    ASSERT_EQ(on, flicker->rand < 50) << "frame " << i;
    ASSERT_GE(flicker->rand, 0);
    ASSERT_LT(flicker->rand, 100);
    lit += on;
    if (i > 0 && previous) {
      ++afterLit;
      litAfterLit += on;
    }
    previous = on;
  }
  // Binomial spread at 20000 draws is about 0.0035; allow four of those.
  EXPECT_NEAR(double(lit) / kFrames, 0.5, 0.015);
  EXPECT_NEAR(double(litAfterLit) / afterLit, 0.5, 0.02);
}

}  // namespace
}  // namespace player_test
