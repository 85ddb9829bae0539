// The rig's walking stick on a phone, in level 1 at four screen shapes: inside the screen and
// of a thumb's size, sized and faded by the settings, hidden on a desktop and while paused; a
// thumb on it walks, and a second finger is the pointer that turns the view meanwhile.

#include <gtest/gtest.h>

#include "flow/FadeInOut.h"
#include "flow/PauseMenu.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/install.h"
#include "platform/packages/touch_controls.h"
#include "platform/prefs/prefs.h"
#include "platform/render/text.h"
#include "platform/scene/scene_store.h"
#include "player/settings_keys.h"

using namespace platform;

namespace {

class Fingers : public InputSource {
public:
  std::vector<InputFrame::Finger> down;
  void sample(InputFrame& f, double) override {
    f.mousePresent = false;
    f.fingers = down;
  }
};

struct Shape {
  int width, height;
  const char* name;
};
const Shape kShapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {2560, 1080, "21:9"}, {720, 1280, "portrait"}};

class TouchLayoutTest : public ::testing::Test {
protected:
  std::unique_ptr<Engine> engine;
  Fingers* fingers = nullptr;

  void start(const Shape& shape, DevicePlatform platform = DevicePlatform::AndroidPhone) {
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    cfg.screenWidth = shape.width;
    cfg.screenHeight = shape.height;
    engine = std::make_unique<Engine>(cfg);
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
    engine->module<Device>()->setPlatform(platform);
    auto source = std::make_unique<Fingers>();
    fingers = source.get();
    engine->module<Input>()->setSource(std::move(source));
    ASSERT_TRUE(engine->scenes().loadNow("1").ok());
    engine->runFrames(2);
  }
  void TearDown() override { game::FadeInOut::resetShared(); }
  TouchStick* stick() {
    for (TouchStick* s : engine->findComponents<TouchStick>(true))
      if (s->object().name() == "TouchMove") return s;
    return nullptr;
  }
};

TEST_F(TouchLayoutTest, TheStickFitsEveryShapeAtAThumbsSize) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    start(shape);
    TouchStick* s = stick();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isActiveAndEnabled());
    const Rect z = s->zone();
    const float shorter = float(std::min(shape.width, shape.height));
    EXPECT_GE(z.x, 0);
    EXPECT_GE(z.y, 0);
    EXPECT_LE(z.xMax(), float(shape.width));
    EXPECT_LE(z.yMax(), float(shape.height));
    EXPECT_GE(z.width, shorter * 0.3f) << "big enough for a thumb";
    EXPECT_LE(z.width, shorter * 0.45f) << "leaves room to look";
  }
}

TEST_F(TouchLayoutTest, SizeAndOpacityFollowTheSettings) {
  start(kShapes[1]);
  const Rect before = stick()->zone();
  const float alpha = stick()->screenTexture()->color.a;
  engine->prefs().setInt(game::settings::kTouchSize.key, 150);
  engine->prefs().setInt(game::settings::kTouchOpacity.key, 50);
  engine->runFrames(1);
  EXPECT_NEAR(stick()->zone().width, before.width * 1.5f, 1.0f);
  EXPECT_NEAR(stick()->screenTexture()->color.a, alpha * 0.5f, 1e-4f);
}

TEST_F(TouchLayoutTest, ADesktopAndAPauseHideTheStick) {
  start(kShapes[1], DevicePlatform::LinuxDesktop);
  EXPECT_FALSE(stick()->enabled());
  start(kShapes[1]);
  engine->findComponent<game::PauseMenu>()->pause();
  engine->runFrames(1);
  EXPECT_FALSE(stick()->enabled());
  engine->findComponent<game::PauseMenu>()->resume();
  engine->runFrames(1);
  EXPECT_TRUE(stick()->enabled());
}

TEST_F(TouchLayoutTest, AThumbOnTheStickWalksWhileAnotherFingerLooks) {
  start(kShapes[1]);
  SceneObject* player = engine->findWithTag("Player");
  ASSERT_NE(player, nullptr);
  const Rect z = stick()->zone();
  const Vec3 from = player->position();
  // The thumb first: it must not become the pointer.
  fingers->down = {{1, Vec2(z.center().x, z.center().y + z.height * 0.45f)}};
  engine->runFrames(2);
  const Vec2 look(900, 400);
  fingers->down.push_back({2, look});
  engine->runFrames(2);
  EXPECT_EQ(engine->module<Input>()->pointerPosition(), look) << "the second finger is the pointer";
  fingers->down[1].position = look + Vec2(120, 0);
  engine->runFrames(60);
  EXPECT_GT(engine->module<Input>()->axis("Vertical"), 0.5f);
  EXPECT_GT(glm::length(player->position() - from), 1.0f) << "walked";
  fingers->down.clear();
  engine->runFrames(3);
  EXPECT_EQ(engine->module<Input>()->axis("Vertical"), 0.0f);
}

}  // namespace
