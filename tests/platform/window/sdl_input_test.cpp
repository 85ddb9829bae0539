// SDL events to the InputFrame the Input module samples: keys by name, taps and clicks
// inside one sample, pointer positions in bottom-left pixels, locked-cursor motion, fingers.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/window/sdl_input.h"

namespace platform {
namespace {

using detail::SdlInputTranslator;
using detail::WindowMetrics;

SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event motion(int x, int y, int xrel = 0, int yrel = 0, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  e.motion.which = which;
  return e;
}
SDL_Event button(Uint32 type, Uint8 b, int x = 0, int y = 0, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = b;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event focusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Feeds batches as Input does: one-sample fields cleared before each.
struct Translation : ::testing::Test {
  SdlInputTranslator translator;
  InputFrame frame;
  WindowMetrics metrics{640, 360, 1280, 720};  // a window at half the pixel density
  void batch(std::vector<SDL_Event> events, bool locked = false) {
    frame.pointerMotion.reset();
    frame.buttonsClicked = {};
    frame.keysTapped.clear();
    translator.apply(events, metrics, locked, frame);
  }
};

TEST(SdlKeyNames, EveryNameTheGameKnowsIsReachableAndNothingElseIsProduced) {
  std::set<std::string> produced;
  auto add = [&](SDL_Keycode k) {
    if (const char* n = detail::keyNameOf(k)) produced.insert(n);
  };
  for (int c = 0; c < 128; ++c) add(SDL_Keycode(c));
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) add(SDL_SCANCODE_TO_KEYCODE(sc));
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const char* n = detail::padButtonNameOf(Uint8(b))) produced.insert(n);
  // The triggers are axes; Input holds their names past half way.
  produced.insert("pad left trigger");
  produced.insert("pad right trigger");
  std::set<std::string> expected;
  for (const std::string& n : keyNames())
    if (n.rfind("mouse ", 0) != 0) expected.insert(n);
  EXPECT_EQ(produced, expected);
  EXPECT_STREQ(detail::keyNameOf(SDLK_KP_ENTER), "return");
  EXPECT_STREQ(detail::keyNameOf(SDLK_AC_BACK), "escape");  // a phone's Back button
  EXPECT_EQ(detail::keyNameOf(SDLK_CAPSLOCK), nullptr);
}

TEST_F(Translation, KeysHeldTappedAndRepeats) {
  batch({key(SDL_KEYDOWN, SDLK_w)});
  EXPECT_TRUE(has(frame.keysHeld, "w"));
  EXPECT_TRUE(frame.keysTapped.empty());

  batch({key(SDL_KEYDOWN, SDLK_w, true), key(SDL_KEYDOWN, SDLK_LSHIFT)});  // the repeat adds nothing
  EXPECT_EQ(frame.keysHeld, (std::vector<std::string>{"w", "left shift"}));

  batch({key(SDL_KEYUP, SDLK_w)});  // released a sample after it went down: not a tap
  EXPECT_FALSE(has(frame.keysHeld, "w"));
  EXPECT_TRUE(frame.keysTapped.empty());

  // Down and up between two samples: not held at the sample, but tapped.
  batch({key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_CAPSLOCK)});
  EXPECT_FALSE(has(frame.keysHeld, "space"));
  EXPECT_EQ(frame.keysTapped, (std::vector<std::string>{"space"}));
  EXPECT_EQ(frame.keysHeld, (std::vector<std::string>{"left shift"}));  // unnamed keys are left out
}

TEST_F(Translation, PointerPositionsAreBottomLeftScreenPixelsAtPixelCentres) {
  struct Case {
    int x, y;
    Vec2 expected;
  } cases[] = {
      {0, 0, {1, 719}},        // top-left window unit: two pixels across, centre at 1
      {639, 359, {1279, 1}},   // bottom-right
      {320, 180, {641, 359}},
  };
  for (const Case& c : cases) {
    batch({motion(c.x, c.y)});
    EXPECT_EQ(frame.pointerPosition, c.expected) << c.x << "," << c.y;
    EXPECT_FALSE(frame.pointerMotion.has_value());
    EXPECT_TRUE(frame.mousePresent);
  }
  batch({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)});  // a press moves the pointer too
  EXPECT_EQ(frame.pointerPosition, Vec2(21, 679));
}

TEST_F(Translation, ButtonsHeldAndClickedWithinOneSample) {
  batch({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(frame.buttonsHeld, (std::array<bool, 3>{false, true, false}));
  batch({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)});
  EXPECT_EQ(frame.buttonsHeld, (std::array<bool, 3>{}));
  EXPECT_EQ(frame.buttonsClicked, (std::array<bool, 3>{}));

  batch({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE),
         button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)});
  EXPECT_EQ(frame.buttonsClicked, (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(frame.buttonsHeld, (std::array<bool, 3>{}));

  // What SDL makes up from touches is not the mouse.
  batch({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), motion(100, 100, 0, 0, SDL_TOUCH_MOUSEID)});
  EXPECT_FALSE(frame.buttonsHeld[0]);
  EXPECT_NE(frame.pointerPosition, Vec2(201, 519));
}

TEST_F(Translation, ALockedCursorReportsMotionAndKeepsItsPosition) {
  batch({motion(100, 100)});
  const Vec2 at = frame.pointerPosition;
  batch({motion(120, 90, 20, -10), motion(125, 90, 5, 0)}, true);
  ASSERT_TRUE(frame.pointerMotion.has_value());
  EXPECT_EQ(*frame.pointerMotion, Vec2(50, 20));  // pixels, y up
  EXPECT_EQ(frame.pointerPosition, at);
  batch({}, true);  // still locked, no motion: zero, so Input does not diff positions
  ASSERT_TRUE(frame.pointerMotion.has_value());
  EXPECT_EQ(*frame.pointerMotion, Vec2(0.0f));
}

TEST_F(Translation, FingersGetSmallStableIdsAndQuickTapsAreSeenOnce) {
  batch({finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f)});
  ASSERT_EQ(frame.fingers.size(), 2u);
  EXPECT_EQ(frame.fingers[0].id, 0);
  EXPECT_EQ(frame.fingers[0].position, Vec2(320, 540));
  EXPECT_EQ(frame.fingers[1].id, 1);

  batch({finger(SDL_FINGERMOTION, 42, 0.75f, 0.0f), finger(SDL_FINGERUP, 9001, 0.25f, 0.25f)});
  ASSERT_EQ(frame.fingers.size(), 1u);
  EXPECT_EQ(frame.fingers[0].id, 1);
  EXPECT_EQ(frame.fingers[0].position, Vec2(960, 720));

  // A new finger takes the lowest free id; one that lifts in the batch it touched down in
  // is down for this sample and gone at the next.
  batch({finger(SDL_FINGERDOWN, 7, 0.1f, 0.9f), finger(SDL_FINGERUP, 7, 0.1f, 0.9f)});
  ASSERT_EQ(frame.fingers.size(), 2u);
  EXPECT_EQ(frame.fingers[1].id, 0);
  batch({});
  ASSERT_EQ(frame.fingers.size(), 1u);
  EXPECT_EQ(frame.fingers[0].id, 1);
}

TEST_F(Translation, LosingTheFocusReleasesKeysAndButtons) {
  batch({key(SDL_KEYDOWN, SDLK_a), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
  batch({focusLost()});
  EXPECT_TRUE(frame.keysHeld.empty());
  EXPECT_FALSE(frame.buttonsHeld[0]);
}

// The live source through the Input module: a press and release between two frames is
// still a press this frame.
TEST(SdlInputSource, QuickPressesReachTheInputModule) {
  Engine engine;
  Input& input = installInput(engine);
  auto pending = std::make_shared<detail::PendingInput>();
  pending->metrics = WindowMetrics{1280, 720, 1280, 720};
  input.setSource(detail::makeSdlInputSource(pending));

  pending->events = {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE),
                     button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100),
                     button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100)};
  engine.runFrame(1.0f / 60);
  EXPECT_TRUE(pending->events.empty());
  EXPECT_TRUE(input.keyDown("space"));
  EXPECT_TRUE(input.keyUp("space"));
  EXPECT_FALSE(input.key("space"));
  EXPECT_TRUE(input.buttonDown("Jump"));
  EXPECT_TRUE(input.pointerButtonDown(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(100.5f, 619.5f));

  engine.runFrame(1.0f / 60);
  EXPECT_FALSE(input.keyDown("space"));
  EXPECT_FALSE(input.pointerButtonDown(0));
}

}  // namespace
}  // namespace platform
