// The player's stored settings applied: the look speed sets the turn per pixel (and the
// inversion its sign), the field of view reaches the rig's camera, the master volume
// scales the listener, the brightness becomes the gamma the picture is presented with, and a
// right stick turns the view at its rate.

#include <gtest/gtest.h>

#include "player/PlayerSettings.h"
#include "player/SmoothMouse.h"
#include "player/settings_keys.h"
#include "player_world.h"

namespace {

using namespace player_test;
using game::SmoothMouse;
namespace settings = game::settings;

// Sets up a head with a SmoothMouse that follows the stored look settings. Members are initialised
// in the order they are declared, so head must stay above smooth, whose lambda adds the component
// to it.
struct SettingsTest : PlayerWorld {
  SceneObject* head = object("Head");
  SmoothMouse* smooth = [this] {
    auto* s = head->addComponent<SmoothMouse>();
    s->useLookSettings = true;
    s->frameCounter = 2;  // a window of one raw angle: the turn shows at once
    // Limits wide enough that the vertical turns in these tests are never cut off.
    s->minimumY = -90;
    s->maximumY = 90;
    return s;
  }();
  // The volumes are set through static functions and so outlive the test's engine. Without this
  // reset, a later test in the same process would start with the levels stored here.
  void TearDown() override {
    Audio::setListenerVolume(1);
    for (AudioGroup g : {AudioGroup::Effects, AudioGroup::Ambience, AudioGroup::Interface}) Audio::setGroupVolume(g, 1);
  }
};

TEST_F(SettingsTest, LookSpeedSetsTheTurnPerPixelAndInversionItsSign) {
  struct Case {
    int lookSpeed, invert;
    float perPixelX, perPixelY;
  };
  // The turn per pixel is the stored speed divided by 1000. At 120, a motion of 100 by 50 pixels
  // turns 12 and 6 degrees; at 300 it turns 30 and 15. Inversion changes the vertical sign only,
  // giving 12 and -6.
  for (const Case c : {Case{120, 0, 0.12f, 0.12f}, Case{300, 0, 0.3f, 0.3f}, Case{120, 1, 0.12f, -0.12f}}) {
    engine.prefs().setInt(settings::kLookSpeed.key, c.lookSpeed);
    engine.prefs().setInt(settings::kInvertLook.key, c.invert);
    // The angles carry over from one case to the next, so each case measures the difference from
    // where it began.
    const float x0 = smooth->rotationX(), y0 = smooth->rotationY();
    src->next.pointerMotion = Vec2(100, 50);
    frames(1);
    EXPECT_NEAR(smooth->rotationX() - x0, 100 * c.perPixelX, 1e-3f) << c.lookSpeed << " " << c.invert;
    EXPECT_NEAR(smooth->rotationY() - y0, 50 * c.perPixelY, 1e-3f) << c.lookSpeed << " " << c.invert;
  }
}

TEST_F(SettingsTest, TheDefaultTurnsAHundredPixelsByTwelveDegrees) {
  frames(1);
  src->next.pointerMotion = Vec2(100, 0);
  frames(1);
  EXPECT_NEAR(smooth->rotationX(), 12.0f, 1e-3f);
}

TEST_F(SettingsTest, TheRightStickTurnsAtItsRateAndNothingTurnsWhilePaused) {
  frames(1);
  src->next.padAxes[kPadRightX] = 1;
  seconds(1.0);
  EXPECT_NEAR(smooth->rotationX(), smooth->padDegreesPerSecond, 3.0f);
  const float before = smooth->rotationX();
  // The stick is still held over from the step above, so with time stopped neither it nor the
  // pointer motion may turn the view.
  engine.time().timeScale = 0;
  src->next.pointerMotion = Vec2(100, 0);
  frames(3);
  EXPECT_EQ(smooth->rotationX(), before);
  engine.time().timeScale = 1;
}

TEST_F(SettingsTest, FieldOfViewAndVolumeReachTheRig) {
  SceneObject* rig = object("Rig");
  SceneObject* eye = object("Eye", Vec3(0.0f), rig);
  Camera* camera = eye->addComponent<Camera>();
  camera->fieldOfView = 65;
  // Added after the camera has its own field of view of 65, which must survive as long as no
  // setting is stored.
  rig->addComponent<game::PlayerSettings>();
  frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 65) << "absent: the camera keeps its own";
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 1);
  engine.prefs().setInt(settings::kFieldOfView.key, 90);
  engine.prefs().setInt(settings::kMasterVolume.key, 40);
  frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
  // Volumes are stored as percentages, so 40 becomes 0.4.
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.4f);
}

// No rig at all, as in a menu or a loading screen: the volumes hold there too.
TEST_F(SettingsTest, VolumesReachTheListenerAndTheirGroupsAtOnceInEveryScene) {
  frames(1);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Effects), 1) << "absent: full";
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Ambience), 1);
  engine.prefs().setInt(settings::kEffectsVolume.key, 30);
  engine.prefs().setInt(settings::kAmbienceVolume.key, 70);
  engine.prefs().setInt(settings::kMasterVolume.key, 50);
  frames(1);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Effects), 0.3f);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Ambience), 0.7f);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Interface), 1) << "menus follow the master volume only";
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.5f);
  // A fade that took the listener down leaves the groups as the player set them.
  Audio::setListenerVolume(0.1f);
  // Only the ambience changes here. Applying it must not write the listener back to the stored 50
  // percent, or a fade in progress would jump.
  engine.prefs().setInt(settings::kAmbienceVolume.key, 0);
  frames(1);
  EXPECT_FLOAT_EQ(Audio::listenerVolume(), 0.1f);
  EXPECT_FLOAT_EQ(Audio::groupVolume(AudioGroup::Ambience), 0);
}

TEST_F(SettingsTest, BrightnessIsTheGammaEveryCameraRenderRecords) {
  SceneObject* rig = object("Rig");
  Camera* camera = object("Eye", Vec3(0.0f), rig)->addComponent<Camera>();
  rig->addComponent<game::PlayerSettings>();
  Renderer* renderer = engine.module<Renderer>();
  ASSERT_NE(renderer, nullptr);
  struct Case {
    int brightness;  // -1: not stored
    float gamma;
  };
  // The gamma is the brightness divided by 100, so 150 gives 1.5. The case with nothing stored has
  // to come first, because the preferences keep whatever the later cases write.
  for (const Case c : {Case{-1, 1.0f}, Case{150, 1.5f}, Case{50, 0.5f}, Case{200, 2.0f}, Case{100, 1.0f}}) {
    if (c.brightness >= 0) engine.prefs().setInt(settings::kBrightness.key, c.brightness);
    frames(1);
    EXPECT_FLOAT_EQ(renderer->presentGamma(), c.gamma) << c.brightness;
    const CameraRender* rec = renderer->lastRender(*camera);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->frame, engine.time().frameCount) << "rendered this frame";
    EXPECT_FLOAT_EQ(rec->gamma, c.gamma) << c.brightness;
  }
}

TEST_F(SettingsTest, StepsStayInRangeAndTogglesFlip) {
  Prefs& prefs = engine.prefs();
  for (const settings::Setting* s : settings::kAll) {
    EXPECT_EQ(settings::read(prefs, *s), s->defaultValue) << s->key;
    // Forty steps each way are meant to push a setting against its ends. The checks ask only that
    // the value stays in range, so they hold whether a setting stops at the limit or wraps round.
    for (int i = 0; i < 40; ++i) settings::stepSetting(prefs, *s, 1);
    EXPECT_LE(settings::read(prefs, *s), s->max) << s->key;
    for (int i = 0; i < 40; ++i) settings::stepSetting(prefs, *s, -1);
    EXPECT_GE(settings::read(prefs, *s), s->min) << s->key;
  }
  const int bob = settings::read(prefs, settings::kHeadBob);
  settings::stepSetting(prefs, settings::kHeadBob, 1);
  // A toggle is 0 or 1, so 1 - bob is the other state. A step of -1 flips it just as +1 does,
  // which brings the first value back.
  EXPECT_EQ(settings::read(prefs, settings::kHeadBob), 1 - bob);
  settings::stepSetting(prefs, settings::kHeadBob, -1);
  EXPECT_EQ(settings::read(prefs, settings::kHeadBob), bob);
}

}  // namespace
