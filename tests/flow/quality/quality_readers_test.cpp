/*
 * Covers the code that reads the game's quality step, the frame time label, and the buttons that
 * set the platform's own quality level. That level and the step in QualityManager are separate,
 * and the button test keeps them apart. The step is static, so it is reset around every test,
 * while each test gets a fresh engine and installs only the modules it needs.
 */
#include <gtest/gtest.h>

#include "flow/DeactivatorOnLowQuality.h"
#include "flow/FPSDisplay.h"
#include "flow/PauseGrafics.h"
#include "flow/QualityManager.h"
#include "flow/beautiful.h"
#include "flow/fantastic.h"
#include "flow/fast.h"
#include "flow/simple.h"
#include "platform/device/device.h"
#include "platform/gui/gui.h"
#include "platform/render/renderer.h"

using namespace platform;
using game::Quality;
using game::QualityManager;

namespace {

struct QualityReadersTest : ::testing::Test {
  Engine engine;
  void SetUp() override { QualityManager::resetShared(); }
  void TearDown() override { QualityManager::resetShared(); }
};

// An object stays when the step is equal to or above the threshold. The comparison goes by number,
// so the unnamed 250 counts as below High and hides its object.
TEST_F(QualityReadersTest, DeactivatorHidesItsObjectBelowTheThresholdAndThenSwitchesItselfOff) {
  struct Case {
    Quality step, threshold;
    bool staysActive;
  } cases[] = {
      {Quality::Low, Quality::High, false},       {Quality::High, Quality::High, true},
      {Quality::Highest, Quality::High, true},    {Quality::Medium, Quality::Medium, true},
      {Quality::Poor, Quality::Medium, false},    {Quality::Lowest, Quality::Lowest, true},
      {static_cast<Quality>(250), Quality::High, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(game::qualityName(c.step) + " against " + game::qualityName(c.threshold));
    QualityManager::quality = c.step;
    SceneObject* o = engine.createObject("Detail");
    auto* d = o->addComponent<game::DeactivatorOnLowQuality>();
    d->qualityThreshhold = c.threshold;
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(o->activeSelf(), c.staysActive);
    // Holds for objects that stay as well as for hidden ones: the component switches itself off
    // whichever way it decided.
    EXPECT_FALSE(d->enabled());
    // It decided once: a later step change does not bring the object back.
    QualityManager::quality = Quality::Highest;
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(o->activeSelf(), c.staysActive);
  }
}

// No manager exists here, so the step is whatever the reset leaves. It has to count as at least
// High, or details would vanish in scenes without a manager.
TEST_F(QualityReadersTest, DeactivatorDefaultsToHighAndKeepsItsObjectBeforeAnyManagerRan) {
  SceneObject* o = engine.createObject("Detail");
  auto* d = o->addComponent<game::DeactivatorOnLowQuality>();
  EXPECT_EQ(d->qualityThreshhold, Quality::High);
  engine.runFrame(1.0f / 60);
  EXPECT_TRUE(o->activeSelf());
}

TEST_F(QualityReadersTest, FrameTimeLabelSettlesOnTheSteadyRateInTheTopLeftCorner) {
  installDevice(engine).setScreenSize(1280, 720);
  Gui& gui = installGui(engine);
  auto* fps = engine.createObject("FPS")->addComponent<game::FPSDisplay>();
  // The smoothed value starts at 0 and closes a tenth of the gap each frame. After 300 frames the
  // share left is 0.9 to the power 300, far below the tolerance.
  engine.runFrames(300, 1.0f / 60);
  EXPECT_NEAR(fps->smoothedFrameTime(), 1.0f / 60, 1e-6);
  const GuiDrawCommand* text = nullptr;
  for (auto& c : gui.drawList())
    if (c.kind == GuiDrawCommand::Kind::Text) text = &c;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "16.7 ms (60 fps)");
  EXPECT_EQ(text->rect.x, 0);
  EXPECT_EQ(text->rect.y, 0);
  EXPECT_EQ(text->rect.width, 1280);
  EXPECT_EQ(text->rect.height, 14);  // 2 % of 720, whole pixels
  EXPECT_EQ(text->fontSize, 36);     // 5 % of 720
  EXPECT_EQ(text->alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(text->color, Color(1, 1, 1, 1));
}

// Milliseconds keep one decimal and the rate is a whole number: 1/64 s is 15.625 ms, shown as
// 15.6, and 64 fps.
TEST_F(QualityReadersTest, FrameTimeLabelFormat) {
  EXPECT_EQ(game::FPSDisplay::label(0.0125f), "12.5 ms (80 fps)");
  EXPECT_EQ(game::FPSDisplay::label(0.1f), "100.0 ms (10 fps)");
  EXPECT_EQ(game::FPSDisplay::label(1.0f / 64), "15.6 ms (64 fps)");
  EXPECT_EQ(game::FPSDisplay::label(0.5f), "500.0 ms (2 fps)");
}

TEST_F(QualityReadersTest, FrameTimeFollowsTheFrameTimeSmoothly) {
  auto* fps = engine.createObject("FPS")->addComponent<game::FPSDisplay>();
  engine.runFrame(0.1f);
  EXPECT_FLOAT_EQ(fps->smoothedFrameTime(), 0.01f);  // a tenth of the way from 0
  // The gap is now 0.1 - 0.01 = 0.09, and a tenth of it added to 0.01 gives 0.019.
  engine.runFrame(0.1f);
  EXPECT_FLOAT_EQ(fps->smoothedFrameTime(), 0.019f);
}

TEST_F(QualityReadersTest, QualityButtonsPickPlatformLevelsAndLeaveTheStepAlone) {
  Renderer& r = installRenderer(engine);
  QualityManager::quality = Quality::Medium;
  SceneObject* o = engine.createObject("Buttons");
  struct Case {
    Component* button;
    int level;
  } cases[] = {{o->addComponent<game::fantastic>(), 5},
               {o->addComponent<game::fast>(), 0},
               {o->addComponent<game::beautiful>(), 4},
               {o->addComponent<game::simple>(), 2}};
  for (auto& c : cases) {
    // These buttons act on release, unlike the language buttons, which act on the press.
    c.button->onPointerUp();
    EXPECT_EQ(r.qualityLevel(), c.level) << c.button->typeName();
  }
  auto* pause = o->addComponent<game::PauseGrafics>();
  // The pause menu reaches the same four levels through messages. The strings must match its
  // handlers letter for letter, and a true result shows that one was found.
  for (auto [msg, level] : {std::pair{"Ultra", 5}, {"low", 0}, {"higt", 4}, {"medium", 2}}) {
    EXPECT_TRUE(pause->call(MessageId(msg)));
    EXPECT_EQ(r.qualityLevel(), level) << msg;
  }
  EXPECT_EQ(QualityManager::quality, Quality::Medium);
}

}  // namespace
