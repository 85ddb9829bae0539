// Touch pads and sticks: zones from their screen pictures, finger capture, tap counting,
// deflection with a dead zone, switching off, and the pixel inset the game moves.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/packages/touch_controls.h"
#include "platform/render/render.h"

namespace platform {
namespace {

// A source whose next sample the test writes.
struct FingerSource : InputSource {
  InputFrame next;
  // Fingers and held buttons carry over from frame to frame until the test changes them, while
  // clicks are cleared after one sample so that each is seen in a single frame.
  void sample(InputFrame& f, double) override {
    int64_t n = f.frame;
    f = next;
    f.frame = n;
    next.buttonsClicked = {};
  }
};

struct TouchFixture : ::testing::Test {
  Engine engine;  // 1280 x 720
  // Relies on the declaration order: the engine above must be built before input can be installed
  // in it.
  Input& input = installInput(engine);
  FingerSource* src = nullptr;

  TouchFixture() {
    installRenderer(engine);
    auto s = std::make_unique<FingerSource>();
    src = s.get();
    input.setSource(std::move(s));
  }
  // A control whose picture covers `inset` (the object sits at the screen's bottom left).
  template <class T>
  T* control(const std::string& name, Rect inset) {
    SceneObject* o = engine.createObject(name);
    // The picture is added before the control, which takes its zone from it and also hides it when
    // switched off.
    o->addComponent<ScreenTexture>()->pixelInset = inset;
    return o->addComponent<T>();
  }
  // Moves the finger if that id is already down; otherwise a new touch begins. A test that wants a
  // fresh press therefore lifts the old id or uses a new one.
  void put(int id, Vec2 p) {
    for (auto& f : src->next.fingers)
      if (f.id == id) {
        f.position = p;
        return;
      }
    src->next.fingers.push_back({id, p, false});
  }
  void lift(int id) {
    std::erase_if(src->next.fingers, [&](const InputFrame::Finger& f) { return f.id == id; });
  }
  void frame(float dt = 1.0f / 60.0f) { engine.runFrame(dt); }
};

TEST_F(TouchFixture, APadCountsTapsWhilePressedAndReadsZeroWhenReleased) {
  auto* pad = control<TouchPad>("Fire", {100, 100, 200, 200});
  struct Step {
    const char* what;
    std::function<void()> act;
    float dt;
    int tapCount;
  };
  // The steps run in order on one pad, and each builds on the state left by the one before. The
  // zone spans 100 to 300 on both axes. A finger is captured only if it lands inside, and then
  // stays captured wherever it moves. A tap soon after a release continues the count, while the
  // two pauses, half a second together, end the run.
  const Step steps[] = {
      {"nothing touched", [] {}, 1.0f / 60, 0},
      {"finger down outside", [&] { put(1, {600, 600}); }, 1.0f / 60, 0},
      {"that finger slides in: not a press", [&] { put(1, {150, 150}); }, 1.0f / 60, 0},
      {"it lifts", [&] { lift(1); }, 1.0f / 60, 0},
      {"finger down inside", [&] { put(2, {150, 150}); }, 1.0f / 60, 1},
      {"held and moved out of the zone: still captured", [&] { put(2, {900, 500}); }, 1.0f / 60, 1},
      {"lifted", [&] { lift(2); }, 1.0f / 60, 0},
      {"tapped again at once: the second tap", [&] { put(3, {120, 280}); }, 0.1f, 2},
      {"lifted", [&] { lift(3); }, 1.0f / 60, 0},
      {"a long pause", [] {}, 0.25f, 0},
      {"another pause", [] {}, 0.25f, 0},
      {"a fresh tap starts a new run", [&] { put(4, {150, 150}); }, 1.0f / 60, 1},
      {"a second finger cannot take the pad", [&] { put(5, {160, 160}); }, 1.0f / 60, 1},
      {"the first finger lifts, the second is not captured", [&] { lift(4); }, 1.0f / 60, 0},
  };
  for (const Step& s : steps) {
    s.act();
    frame(s.dt);
    // The count reads 0 while released even though the pad still remembers it: the quick second
    // tap goes from 0 straight to 2.
    EXPECT_EQ(pad->tapCount(), s.tapCount) << s.what;
    EXPECT_EQ(pad->isPressed(), s.tapCount > 0) << s.what;
  }
}

TEST_F(TouchFixture, AStickReadsTheFingerOffsetOverHalfItsSizeWithADeadZone) {
  auto* stick = control<TouchStick>("Walk", {0, 0, 200, 200});  // centre (100, 100)
  put(1, {100, 100});
  frame();
  ASSERT_TRUE(stick->isPressed());
  struct Case {
    Vec2 at;
    Vec2 position;
  };
  // Half a deflection, with the dead zone of 0.1 taken off and the rest stretched back over the
  // full range: 0.4 / 0.9 is about 0.444. A full deflection still gives 0.9 / 0.9 = 1.
  const float halfway = (0.5f - 0.1f) / 0.9f;
  // Offsets are divided by half the size, 100. The point (400, 250) gives 3 and 1.5, both clamped
  // to 1, and (105, 95) gives 0.05, which is below the dead zone.
  const Case cases[] = {
      {{100, 100}, {0, 0}},              // centre
      {{200, 100}, {1, 0}},              // right edge
      {{100, 0}, {0, -1}},               // bottom edge
      {{400, 250}, {1, 1}},              // outside: clamped on each axis
      {{105, 95}, {0, 0}},               // inside the dead zone
      {{150, 50}, {halfway, -halfway}},  // half way
  };
  for (const Case& c : cases) {
    // One finger makes a single drag through all the cases, so the stick keeps following it even
    // outside the zone.
    put(1, c.at);
    frame();
    EXPECT_NEAR(stick->position().x, c.position.x, 1e-5f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(stick->position().y, c.position.y, 1e-5f) << c.at.x << "," << c.at.y;
  }
  lift(1);
  frame();
  EXPECT_EQ(stick->position(), Vec2(0.0f));
}

TEST_F(TouchFixture, SwitchingAStickOffReleasesItHidesItsPictureAndIgnoresFingers) {
  auto* stick = control<TouchStick>("Aim", {0, 0, 200, 200});
  auto* picture = stick->screenTexture();
  put(1, {150, 100});
  frame();
  // From the centre at x = 100 to the right edge is (200 - 100) / 100 = 1, a full deflection to
  // lose when the stick is switched off.
  put(1, {200, 100});
  frame();
  ASSERT_EQ(stick->position(), Vec2(1, 0));

  stick->setEnabled(false);
  // Checked without running a frame: switching off resets the stick at once, although the finger
  // is still down.
  EXPECT_EQ(stick->position(), Vec2(0.0f));
  EXPECT_EQ(stick->tapCount(), 0);
  EXPECT_FALSE(picture->enabled());
  lift(1);
  frame();
  // Lands inside the zone while the stick is off and stays down, which sets up the last check.
  put(2, {150, 100});
  frame();
  EXPECT_FALSE(stick->isPressed());

  stick->setEnabled(true);
  EXPECT_TRUE(picture->enabled());
  frame();  // finger 2 began while the stick was off: not captured
  EXPECT_FALSE(stick->isPressed());
}

TEST_F(TouchFixture, MovingThePixelInsetMovesTheZone) {
  // The robot level mirrors the right stick: x = screen width - x - width.
  auto* stick = control<TouchStick>("Joystick Right", {20, 20, 200, 200});
  Rect r = stick->pixelInset();
  // 1280 - 20 - 200 = 1060, so the gap to the right border equals the former gap to the left one.
  r.x = 1280 - r.x - r.width;
  stick->setPixelInset(r);
  EXPECT_EQ(stick->pixelInset(), (Rect{1060, 20, 200, 200}));
  // The zone follows the picture immediately, with no frame in between.
  EXPECT_EQ(stick->zone(), (Rect{1060, 20, 200, 200}));

  put(1, {100, 100});  // where the stick was
  frame();
  EXPECT_FALSE(stick->isPressed());
  lift(1);
  frame();
  put(2, {1160, 120});  // the centre of the mirrored zone
  frame();
  EXPECT_TRUE(stick->isPressed());
  // The centre moved along with the zone: (1260 - 1160) / 100 = 1. Measured from the old centre at
  // 120 the value would be clamped to 1 as well, so the press before it is what proves the move.
  put(2, {1260, 120});  // its right edge
  frame();
  EXPECT_NEAR(stick->position().x, 1.0f, 1e-5f);
}

TEST_F(TouchFixture, APadWithoutAPictureCoversTheScreenAndTheMouseButtonIsAFinger) {
  SceneObject* o = engine.createObject("Pad");
  auto* pad = o->addComponent<TouchPad>();
  EXPECT_EQ(pad->zone(), (Rect{0, 0, 1280, 720}));
  src->next.mousePresent = true;
  // The pointer is over the pad but no button is down, so this must not count as a touch.
  src->next.pointerPosition = {1200, 700};
  frame();
  EXPECT_EQ(pad->tapCount(), 0);
  src->next.buttonsHeld[0] = true;
  frame();
  EXPECT_EQ(pad->tapCount(), 1);
  // A button held for a second frame is still the same touch, so the count stays at 1.
  frame();
  EXPECT_EQ(pad->tapCount(), 1);
  src->next.buttonsHeld[0] = false;
  frame();
  EXPECT_EQ(pad->tapCount(), 0);
}

}  // namespace
}  // namespace platform
