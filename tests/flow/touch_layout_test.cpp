// The rig's touch controls on a phone, in level 1 at four screen shapes: the walking stick
// inside the screen and of a thumb's size, sized and faded by the settings, hidden on a
// desktop until a finger touches it and while paused; a thumb on it walks, and a second finger
// is the pointer that turns the view meanwhile. The jump and reload buttons and the
// flashlight's button fit beside it at every shape and touch size without overlapping, and do
// what their keys do; the reload button shows only while a weapon is held.

#include <gtest/gtest.h>

#include "flow/FadeInOut.h"
#include "flow/PauseMenu.h"
#include "flow/progress_keys.h"
#include "platform/gui/gui.h"
#include "platform/packages/character_motor.h"
#include "platform/packages/first_person.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/install.h"
#include "platform/packages/touch_controls.h"
#include "platform/prefs/prefs.h"
#include "platform/render/text.h"
#include "platform/scene/scene_store.h"
#include "player/FlashlightMobile.h"
#include "player/TouchLayout.h"
#include "player/TouchLook.h"
#include "player/settings_keys.h"

using namespace platform;

namespace {

// Input driven by hand: whatever fingers a test puts in the list are reported again at every
// sample, so a touch lasts over as many frames as are run until the test changes the list.
class Fingers : public InputSource {
public:
  // Each entry is an id and a position in screen pixels. Moving a finger means changing the
  // position under the same id; a new id is a new touch.
  std::vector<InputFrame::Finger> down;
  bool mouse = false;  // a desktop's: then only a finger seen on the screen shows the controls
  void sample(InputFrame& f, double) override {
    f.mousePresent = mouse;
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

  // Builds a complete new engine at each call and drops the previous one, so a test can go through
  // several shapes. Pointers obtained before the call, including controls and the player, are dead
  // after it.
  void start(const Shape& shape, DevicePlatform platform = DevicePlatform::AndroidPhone, int touchSize = 100,
             int language = game::keys::kEnglish) {
    game::FadeInOut::resetShared();
    EngineConfig cfg;
    cfg.contentDir = COGMARCH_CONTENT_DIR;
    cfg.screenWidth = shape.width;
    cfg.screenHeight = shape.height;
    engine = std::make_unique<Engine>(cfg);
    ASSERT_TRUE(installPlatform(*engine, InstallOptions{}));
    // Platform, touch size and language are set before the level loads, so its components meet
    // them from their first frame.
    engine->module<Device>()->setPlatform(platform);
    engine->prefs().setInt(game::settings::kTouchSize.key, touchSize);
    engine->prefs().setInt(game::keys::kNewLengiu, language);
    auto source = std::make_unique<Fingers>();
    // The input module takes ownership below; this plain pointer stays valid as long as the
    // current engine does.
    fingers = source.get();
    fingers->mouse = isDesktop(platform);
    engine->module<Input>()->setSource(std::move(source));
    ASSERT_TRUE(engine->scenes().loadNow("1").ok());
    engine->runFrames(2);
  }
  void TearDown() override { game::FadeInOut::resetShared(); }
  // Finds the stick even while it is disabled, which the tests for hidden controls rely on: they
  // ask the returned stick whether it is enabled.
  TouchStick* stick() {
    for (TouchStick* s : engine->findComponents<TouchStick>(true))
      if (s->object().name() == "TouchMove") return s;
    return nullptr;
  }
  // Like stick(), it also returns a disabled pad, and null means that no pad of that name is in
  // the scene.
  TouchPad* pad(const std::string& name) {
    for (TouchPad* p : engine->findComponents<TouchPad>(true))
      if (p->object().name() == name) return p;
    return nullptr;
  }
  // The rig picks up its pistol, as level 2's pistol does.
  FirstPersonWeapon* arm() {
    SceneObject* player = engine->findWithTag("Player");
    // Returns null when the player or the weapon's path is missing. The weapon is in the rig from
    // the start and only has to be activated.
    SceneObject* weapon = player ? player->findPath("Camera/Weapon") : nullptr;
    if (!weapon) return nullptr;
    weapon->setActive(true);
    // Frames must pass before the reload button is looked at, because it reacts to the weapon
    // while the engine runs.
    engine->runFrames(2);
    return weapon->getComponent<FirstPersonWeapon>();
  }
  // The flashlight's button, in screen pixels (bottom-left origin) like the controls' zones.
  Rect lightButton() {
    auto* light = engine->findComponent<game::FlashlightMobile>();
    // The button's rectangle is measured from the top of the screen, so the screen height is
    // needed to flip it. Without a flashlight the result is empty and fails the minimum size
    // check.
    return light ? guiToScreenRect(light->buttonRect(), float(engine->module<Device>()->screenHeight())) : Rect{};
  }
  // Holds one finger at the point for the given number of frames, lifts it, then runs two more so
  // that the release is seen before the caller looks at the result.
  void tapAt(Vec2 at, int frames = 2) {
    fingers->down = {{7, at}};
    engine->runFrames(frames);
    fingers->down.clear();
    engine->runFrames(2);
  }
};

// Strict comparisons let rectangles share an edge: one spanning 0 to 10 and another starting at 10
// do not overlap.
bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_F(TouchLayoutTest, TheStickFitsEveryShapeAtAThumbsSize) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    start(shape);
    TouchStick* s = stick();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isActiveAndEnabled());
    const Rect z = s->zone();
    // Sizes are judged by the shorter side, so 1280x720 and its portrait twin allow the same
    // stick, 216 to 324 pixels wide.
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
  // Width and alpha are kept from before the change, as the checks compare proportions and not
  // fixed pixel sizes.
  const Rect before = stick()->zone();
  const float alpha = stick()->screenTexture()->color.a;
  engine->prefs().setInt(game::settings::kTouchSize.key, 150);
  engine->prefs().setInt(game::settings::kTouchOpacity.key, 50);
  // A single frame is enough: the stick follows the settings while the level runs, without a
  // reload.
  engine->runFrames(1);
  EXPECT_NEAR(stick()->zone().width, before.width * 1.5f, 1.0f);
  EXPECT_NEAR(stick()->screenTexture()->color.a, alpha * 0.5f, 1e-4f);
}

TEST_F(TouchLayoutTest, ADesktopAndAPauseHideTheStick) {
  start(kShapes[1], DevicePlatform::LinuxDesktop);
  EXPECT_FALSE(stick()->enabled());
  // A second start on a phone gives a visible stick again, so the pause below is what hides it.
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
  // The thumb goes 0.45 of the height above the centre: nearly a full push, yet still inside the
  // zone, whose edge is at 0.5.
  const Rect z = stick()->zone();
  const Vec3 from = player->position();
  // The thumb first: it must not become the pointer.
  fingers->down = {{1, Vec2(z.center().x, z.center().y + z.height * 0.45f)}};
  // These frames let the stick claim the thumb before another finger exists; the pointer then has
  // to go to the second one.
  engine->runFrames(2);
  const Vec2 look(900, 400);
  fingers->down.push_back({2, look});
  engine->runFrames(2);
  EXPECT_EQ(engine->module<Input>()->pointerPosition(), look) << "the second finger is the pointer";
  // The looking finger moves while the thumb stays put, so walking and turning happen in the same
  // frames.
  fingers->down[1].position = look + Vec2(120, 0);
  engine->runFrames(60);
  EXPECT_GT(engine->module<Input>()->axis("Vertical"), 0.5f);
  // Distance is measured in any direction, since turning the view can bend the path walked.
  EXPECT_GT(glm::length(player->position() - from), 1.0f) << "walked";
  fingers->down.clear();
  engine->runFrames(3);
  // Exactly zero: once the thumb is lifted the stick leaves no remainder that would keep the
  // player walking.
  EXPECT_EQ(engine->module<Input>()->axis("Vertical"), 0.0f);
}

TEST_F(TouchLayoutTest, TheButtonsFitBesideTheStickAtEveryShapeAndTouchSize) {
  for (const Shape& shape : kShapes)
    for (int touchSize : {game::settings::kTouchSize.min, 100, game::settings::kTouchSize.max}) {
      SCOPED_TRACE(std::string(shape.name) + " at touch size " + std::to_string(touchSize));
      start(shape, DevicePlatform::AndroidPhone, touchSize);
      // The weapon must be in hand, otherwise the reload button is hidden and its place would not
      // be tested.
      ASSERT_NE(arm(), nullptr);
      struct Control {
        const char* name;
        Rect rect;
      };
      ASSERT_NE(pad("TouchJump"), nullptr);
      ASSERT_NE(pad("TouchReload"), nullptr);
      EXPECT_TRUE(pad("TouchJump")->isActiveAndEnabled());
      EXPECT_TRUE(pad("TouchReload")->isActiveAndEnabled());
      // All four rectangles are in screen pixels from the bottom left. The flashlight's is
      // converted for this, or comparing it with the others would mean nothing.
      const std::vector<Control> controls = {{"walking stick", stick()->zone()},
                                             {"jump", pad("TouchJump")->zone()},
                                             {"reload", pad("TouchReload")->zone()},
                                             {"light", lightButton()}};
      const Rect screen{0, 0, float(shape.width), float(shape.height)};
      const float shorter = float(std::min(shape.width, shape.height));
      for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& r = controls[i].rect;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= screen.width && r.yMax() <= screen.height)
            << controls[i].name << " leaves the screen";
        // On a 720 pixel side this asks for at least 36 pixels, taken from the smaller dimension
        // so that a long thin button fails too.
        EXPECT_GE(std::min(r.width, r.height), shorter * 0.05f) << controls[i].name << " is too small for a finger";
        if (std::string(controls[i].name) == "light") {
          EXPECT_LE(r.xMax(), screen.width * 0.09f) << "clear of the objectives, written from 9 % of the width";
        }
        // Starting at i + 1 compares each pair once, six pairs for four controls, and never a
        // control with itself.
        for (size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(overlap(r, controls[j].rect)) << controls[i].name << " overlaps " << controls[j].name;
      }
    }
}

TEST_F(TouchLayoutTest, TheButtonsLookRoundAndTheirLabelsFitInBothLanguages) {
  for (const Shape& shape : kShapes)
    for (int language : {game::keys::kEnglish, game::keys::kRussian}) {
      SCOPED_TRACE(std::string(shape.name) + (language == game::keys::kRussian ? " in Russian" : " in English"));
      // The smallest touch size leaves the least room for a label, so text that fits here is
      // tested at its tightest.
      start(shape, DevicePlatform::AndroidPhone, game::settings::kTouchSize.min, language);
      // Without a weapon the reload button draws no label, and the count of two below would not be
      // reached.
      arm();
      int labels = 0;
      for (const GuiDrawCommand& c : engine->module<Gui>()->drawList()) {
        // The draw list holds the whole screen's interface; the owner's type picks out the text
        // drawn for the touch controls.
        if (c.kind != GuiDrawCommand::Kind::Text || c.ownerType != "TouchLook") continue;
        ++labels;
        const Vec2 size = guiTextSize(c.text, c.fontSize);
        EXPECT_LE(size.x, c.rect.width) << c.text;
        EXPECT_LE(size.y, c.rect.height) << c.text;
        // Works both ways: in Russian each label must be one of these two words, in English it
        // must be neither.
        EXPECT_EQ(c.text == "Прыжок" || c.text == "Перезарядка", language == game::keys::kRussian) << c.text;
      }
      EXPECT_EQ(labels, 2) << "jump and reload";
      for (const char* name : {"TouchJump", "TouchReload"}) {
        const ScreenTexture* picture = pad(name)->screenTexture();
        ASSERT_TRUE(picture && picture->texture);
        // Pixels can be read only from a Texture2D, so the general texture is cast and checked
        // before use.
        auto* t = dynamic_cast<Texture2D*>(picture->texture.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixel(0, 0).a, 0.0f) << "round: the corners are clear";
        EXPECT_GT(t->pixel(t->width() / 2, t->height() / 2).a, 0.0f);
      }
    }
}

TEST_F(TouchLayoutTest, TheJumpButtonJumpsAndTheReloadButtonReloadsTheWeaponInHand) {
  start(kShapes[1]);
  // The player needs time to come to rest on the floor, because the jump is tested from the
  // ground.
  engine->runFrames(30);  // landed
  auto* motor = engine->findWithTag("Player")->getComponent<CharacterMotor>();
  ASSERT_NE(motor, nullptr);
  ASSERT_TRUE(motor->isGrounded());
  EXPECT_FALSE(pad("TouchReload")->enabled()) << "no weapon yet: nothing to reload";
  // A single frame of contact is enough for a jump, and the two frames after release still find
  // the player in it.
  tapAt(pad("TouchJump")->zone().center(), 1);
  EXPECT_TRUE(motor->isJumping());

  FirstPersonWeapon* weapon = arm();
  ASSERT_NE(weapon, nullptr);
  EXPECT_TRUE(pad("TouchReload")->isActiveAndEnabled());
  // Starting from 2 rounds gives the reload something to fill; the 120 frames after the tap let it
  // run to its end.
  weapon->ammoCount = 2;
  tapAt(pad("TouchReload")->zone().center());
  engine->runFrames(120);
  EXPECT_EQ(weapon->ammoCount, weapon->maxAmmoCount);
}

TEST_F(TouchLayoutTest, ADesktopShowsTheControlsFromTheFirstTouchOn) {
  start(kShapes[1], DevicePlatform::LinuxDesktop);
  EXPECT_FALSE(stick()->enabled());
  EXPECT_FALSE(pad("TouchJump")->enabled());
  // The first finger shows them; they stay for the rest of the run.
  tapAt(Vec2(900, 400));
  // The finger has already been lifted here and frames have run since, so this shows that the
  // controls stay without a touch.
  EXPECT_TRUE(stick()->isActiveAndEnabled());
  EXPECT_TRUE(pad("TouchJump")->isActiveAndEnabled());
  const Rect zone = stick()->zone();
  fingers->down = {{1, Vec2(zone.center().x, zone.center().y + zone.height * 0.45f)}};
  engine->runFrames(3);
  EXPECT_TRUE(stick()->isPressed());
  EXPECT_GT(engine->module<Input>()->axis("Vertical"), 0.5f);
  // The knob follows the thumb towards the top of the ring, and stays inside it.
  auto* look = stick()->object().getComponent<game::TouchLook>();
  ASSERT_NE(look, nullptr);
  // The knob's rectangle is measured from the top; 720 is this shape's screen height and turns it
  // into the stick's bottom-left coordinates, where higher means a larger y.
  const Rect knob = guiToScreenRect(look->knobRect(), 720);
  EXPECT_GT(knob.center().y, zone.center().y + zone.height * 0.2f);
  // One pixel of slack allows for rounding at the ring's edge.
  EXPECT_LE(knob.yMax(), zone.yMax() + 1);
  fingers->down.clear();
  engine->runFrames(3);
  EXPECT_TRUE(stick()->enabled());
  EXPECT_EQ(guiToScreenRect(look->knobRect(), 720).center(), zone.center()) << "back in the middle";
}

}  // namespace
