// The text tour of the mood boxes: typing, taps on either half of the screen, the beam
// into each box and the player's movement switched off while it runs.

#include <algorithm>
#include <string>

#include "atmosphere/MoodBox.h"
#include "atmosphere/MoodBoxManager.h"
#include "platform/device/device.h"
#include "platform/packages/character_motor.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"
#include "puzzles/TextAdventureManager.h"
#include "puzzles/text_adventure_layout.h"
#include "puzzles/lock_puzzle_world.h"

namespace {

using namespace platform;
using game::TextAdventureManager;

// The scene is built in code on top of LockWorld, which supplies the frames and fingers. The
// manager and its text start switched off, so a test first fills the tour, then enables the
// manager and watches the typing, the current box and where the player ends up.
struct TextAdventureTest : lock_test::LockWorld {
  SceneObject* player = nullptr;
  SceneObject* cam = nullptr;
  SceneObject* adventure = nullptr;
  TextAdventureManager* manager = nullptr;
  ScreenText* screen = nullptr;
  std::vector<SceneObject*> boxes;

  void SetUp() override {
    // The layer needs its name before the manager starts, because the arrows are expected on layer
    // 8.
    engine.layers().setName(8, "Adventure");
    player = engine.createObject("Player");
    player->setTag("Player");
    cam = engine.createObject("Camera");
    auto* c = cam->addComponent<Camera>();
    c->isMain = true;
    // With the player at the origin this is also the camera's offset from the player, which
    // beaming has to keep.
    cam->setPosition({0, 1.6f, -0.5f});
    adventure = engine.createObject("TextAdventure");
    screen = adventure->addComponent<ScreenText>();
    screen->setEnabled(false);
    manager = adventure->addComponent<TextAdventureManager>();
    manager->setEnabled(false);
  }
  void tour(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      SceneObject* o = engine.createObject("Box" + std::to_string(i));
      // The boxes stand 10 m apart, so the player's position tells which box was entered.
      o->setPosition({float(i) * 10, 0, 5});
      auto* box = o->addComponent<game::MoodBox>();
      box->data.adventureString = texts[i];
      boxes.push_back(o);
      manager->playableMoodBoxes.emplace_back(box);
    }
  }
  // A tap takes two frames, one with the finger down and one after it is lifted, and typing goes
  // on during both.
  void tap(float x) {
    fingerDown(1, {x, 300});
    frame();
    fingerUp(1);
    frame();
  }
  // Use this with single-byte text: size() counts bytes while typedCharacters() counts characters,
  // so for "Двор", with 4 characters in 8 bytes, the loop would not end.
  void finishTyping() {
    while (manager->typedCharacters() < int(currentText().size())) frame();
  }
  // The tour must have at least one box, since the list is indexed without a check.
  std::string currentText() const {
    return manager->playableMoodBoxes[size_t(manager->currentBox())]->data.adventureString;
  }
};

TEST_F(TextAdventureTest, FortyCharactersAreTypedInFiveSecondsAfterTheHeader) {
  tour({std::string(40, 'a')});
  frame();
  manager->setEnabled(true);
  frames(312);  // 39 characters of 0.125 s at 1/64 s a frame
  EXPECT_EQ(manager->typedCharacters(), 39);
  frames(8);
  EXPECT_EQ(manager->typedCharacters(), 40);
  frame();
  EXPECT_EQ(screen->text, std::string("Cogmarch \n \n") + std::string(40, 'a'));
  frames(20);
  EXPECT_EQ(manager->typedCharacters(), 40) << "typing stops at the text's end";
}

TEST_F(TextAdventureTest, ATapBeforeTheEndCompletesTheTextAndKeepsTheBox) {
  tour({std::string(40, 'a'), "b"});
  frame();
  manager->setEnabled(true);
  // Ten frames type one character of eight frames each, so the 40 found after the tap can only
  // come from the tap itself.
  frames(10);
  tap(700);
  EXPECT_EQ(manager->typedCharacters(), 40);
  EXPECT_EQ(manager->currentBox(), 0);
}

TEST_F(TextAdventureTest, TapsWalkTheTourAndWrapOnlyForwards) {
  struct Case {
    int from;
    float x;  // pixels on an 800-pixel screen
    int to;
  };
  const Case cases[] = {
      {2, 500, 0},  // right on the last box wraps to the first
      {0, 100, 0},  // left on the first box does nothing
      {1, 100, 0},
      {0, 400, 1},  // the screen's middle pixel counts as the right half
      {2, 100, 1},  // left on the last box steps back like on any other
      {1, 399, 0},
  };
  tour({"x", "y", "z"});
  frame();
  manager->setEnabled(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " tapped at " + std::to_string(c.x));
    // The manager keeps its box from the case before, so the test walks to the starting box with
    // taps on the right half. Those wrap at the end and reach any box: from 0 to 2 takes two taps.
    while (manager->currentBox() != c.from) {
      finishTyping();
      tap(700);
    }
    // Without this the tap would complete the text instead of changing the box.
    finishTyping();
    tap(c.x);
    EXPECT_EQ(manager->currentBox(), c.to);
    EXPECT_NEAR(glm::distance(player->position(), boxes[size_t(c.to)]->position()), 0.0f, 1e-4f);
  }
}

TEST_F(TextAdventureTest, EnteringBeamsPlayerAndCameraAndStopsTheMovementUntilLeft) {
  auto* motor = static_cast<Component*>(player->addComponent("CharacterMotor"));
  ASSERT_NE(motor, nullptr);
  // The camera at (0, 1.6, -0.5) is now offset by (-1, 1.6, -0.5) from the player; added to box 0
  // at (0, 0, 5), this gives the (-1, 1.6, 4.5) expected below.
  player->setPosition({1, 0, 0});
  tour({"x", "y"});
  frame();
  manager->setEnabled(true);
  EXPECT_NEAR(glm::distance(player->position(), Vec3(0, 0, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(cam->position(), Vec3(-1, 1.6f, 4.5f)), 0.0f, 1e-4f) << "the camera keeps its offset";
  EXPECT_FALSE(motor->enabled());
  EXPECT_TRUE(screen->enabled());
  finishTyping();
  tap(700);
  manager->setEnabled(false);
  EXPECT_TRUE(motor->enabled());
  EXPECT_FALSE(screen->enabled());
  manager->setEnabled(true);
  EXPECT_EQ(manager->currentBox(), 1) << "the tour resumes at the last box";
  EXPECT_EQ(manager->typedCharacters(), 0) << "with its text typed anew";
}

TEST_F(TextAdventureTest, StartMakesTheArrowsOnTheAdventureLayer) {
  manager->setEnabled(true);
  frame();
  struct Case {
    const char* name;
    const char* text;
    TextAnchor anchor;
    float x;
  };
  // The anchors mirror each other so that both signs extend inwards from their edge: the left one
  // starts at 0.01 of the width and the right one ends at 0.99.
  for (const Case& c : {Case{"Left Arrow", "<", TextAnchor::UpperLeft, 0.01f},
                        Case{"Right Arrow", ">", TextAnchor::UpperRight, 0.99f}}) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.find(c.name);
    ASSERT_NE(o, nullptr);
    auto* t = o->getComponent<ScreenText>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, c.text);
    EXPECT_EQ(t->anchor, c.anchor);
    EXPECT_EQ(o->layer(), 8);
    EXPECT_NEAR(o->position().x, c.x, 1e-6f);
    EXPECT_NEAR(o->position().y, 0.1f, 1e-6f);
  }
}

TEST_F(TextAdventureTest, WithoutBoxesOnlyTheHeaderShowsAndTapsAreIgnored) {
  frame();
  manager->setEnabled(true);
  tap(700);
  tap(100);
  EXPECT_EQ(screen->text, "Cogmarch \n \n");
  EXPECT_EQ(manager->currentBox(), 0);
  EXPECT_EQ(problems(), 0);
}


// ---- the page laid out on the screen -------------------------------------------------

TEST(TextAdventureLayout, TextIsWrappedAtSpacesAndSizedToTheBox) {
  Font font;  // 0.6 em a character, 1.2 em a line
  struct Case {
    const char* text;
    Vec2 box;
    int maxPixels;
    const char* wrapped;
    int pixels;
  } cases[] = {
      {"one two three", {1000, 100}, 20, "one two three", 20},           // fits on one line at the largest size
      {"one two three", {9 * 12.0f, 100}, 20, "one two\nthree", 20},       // 9 columns of 12 px: wrapped
      {"one two three", {9 * 12.0f, 2 * 24.0f - 1}, 20, "one two\nthree", 19},  // too tall at 20 px: one size down
      {"unbreakable", {5 * 6.0f, 100}, 20, "unbreakable", 6},             // too wide even at the least size
      {"line\nbreaks stay", {1000, 100}, 20, "line\nbreaks stay", 20},
      {"Двор под дождём.", {8 * 12.0f, 100}, 20, "Двор под\nдождём.", 20},  // characters, not bytes
  };
  for (const Case& c : cases) {
    game::FittedText f = game::fitTextToBox(c.text, font, c.box, c.maxPixels);
    EXPECT_EQ(f.text, c.wrapped) << c.text;
    EXPECT_EQ(f.fontPixels, c.pixels) << c.text;
    // Each break replaces one space byte for byte, so a byte offset into the original text also
    // holds in the wrapped one.
    EXPECT_EQ(f.text.size(), std::string(c.text).size()) << "breaks take the place of spaces";
  }
  EXPECT_EQ(game::characterCount("Двор"), 4);
  // The result is a length in bytes: two Cyrillic letters take 4. Asking for more characters than
  // there are, as in the next line, gives the whole text.
  EXPECT_EQ(game::characterPrefix("Двор", 2), 4u);
  EXPECT_EQ(game::characterPrefix("ab", 5), 2u);
}

TEST_F(TextAdventureTest, ThePageFitsTheScreenAtEveryShape) {
  const std::string text =
      "The corridor ends in a rusted door; behind it the hum of a machine nobody has switched off in years, "
      "and a smell of oil and wet concrete.";
  tour({text});
  adventure->setPosition({0.06f, 0.92f, 0});
  frame();
  manager->setEnabled(true);
  struct Screen {
    const char* shape;
    int w, h;
  } screens[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"21:9", 2520, 1080}, {"portrait", 720, 1280}, {"small", 320, 240}};
  for (const Screen& s : screens) {
    engine.module<Device>()->setScreenSize(s.w, s.h);
    // Beaming to the same box starts its text anew, so it is typed with the screen size just set.
    manager->BeamToBox(0);
    finishTyping();
    frame();
    Rect r = screen->screenRect(float(s.w), float(s.h));
    EXPECT_GE(r.x, 0) << s.shape;
    EXPECT_LE(r.x + r.width, float(s.w) * 0.95f) << s.shape << ": clear of the right marker";
    EXPECT_GE(r.y, float(s.h) * 0.05f) << s.shape << ": clear of the bottom";
    EXPECT_LE(r.y + r.height, float(s.h)) << s.shape;
    // The least size is a fortieth of the shorter side, for example 27 px at 2520 by 1080 and 6 px
    // at 320 by 240.
    EXPECT_GE(screen->fontSize, std::min(s.h, s.w) / 40) << s.shape << ": still readable";
    std::string flat = screen->text;
    // Wrapping swaps spaces for breaks, so turning the breaks back makes the texts comparable. The
    // header's own two breaks become spaces as well, hence the four spaces after "Cogmarch".
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_EQ(flat, std::string("Cogmarch    ") + text) << s.shape << ": every character kept";
    for (const char* marker : {"Left Arrow", "Right Arrow"}) {
      auto* m = engine.find(marker)->getComponent<ScreenText>();
      EXPECT_EQ(m->fontSize, screen->fontSize) << s.shape << " " << marker;
    }
  }
}

TEST_F(TextAdventureTest, TypingCountsCharactersNotBytes) {
  tour({"Двор под дождём."});  // 16 characters, 29 bytes
  frame();
  manager->setEnabled(true);
  // The pace is fixed for each character, not for the whole text: 16 characters of 8 frames take
  // 128 frames, and two more are added as a margin.
  frames(16 * 8 + 2);
  EXPECT_EQ(manager->typedCharacters(), 16);
  EXPECT_EQ(screen->text, "Cogmarch \n \nДвор под дождём.");
  manager->BeamToBox(0);
  // The fifth character would need 40 frames, so 33 show exactly four. Counting bytes would show
  // half the word, "Дв".
  frames(8 * 4 + 1);  // four characters, each a whole letter
  EXPECT_EQ(screen->text, "Cogmarch \n \nДвор");
}

}  // namespace
