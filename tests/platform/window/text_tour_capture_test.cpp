// The text tour's page as the window draws it, in the TrueType text font, on screens of
// four shapes: the whole page shows, inside its margins, and uses the room it has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atmosphere/MoodBox.h"
#include "atmosphere/MoodBoxManager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "puzzles/TextAdventureManager.h"

namespace platform {
namespace {

// The name labels failure messages and, once its colon is replaced, becomes the suffix of the
// test's name; w and h are the screen size in pixels.
struct Shape {
  const char* name;
  int w, h;
};

class TextTourPage : public ::testing::TestWithParam<Shape> {};

TEST_P(TextTourPage, TheWholePageShowsInsideItsMargins) {
  const Shape s = GetParam();
  // The lambda is called on the spot, so the engine is constructed from a complete configuration
  // with this shape's screen size.
  Engine engine([&] {
    EngineConfig c;
    c.screenWidth = s.w;
    c.screenHeight = s.h;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }());
  installRenderer(engine);
  std::string error;
  auto capture = makeFrameCapture(engine, error);
  if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
  SceneObject* cam = engine.createObject("Main Camera");
  auto* c = cam->addComponent<Camera>();
  c->isMain = true;
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color(0, 0, 0, 1);
  engine.createObject("Player")->setTag("Player");
  SceneObject* box = engine.createObject("Box");
  auto* mood = box->addComponent<game::MoodBox>();
  mood->data.adventureString =
      "The corridor ends in a rusted door; behind it hums a machine nobody has switched off in years.";
  SceneObject* page = engine.createObject("TextAdventure");
  page->setPosition({0.06f, 0.92f, 0});
  auto* text = page->addComponent<ScreenText>();
  text->font = std::dynamic_pointer_cast<Font>(engine.assets().find(Font::kAssetKind, "Default"));
  text->setEnabled(false);
  auto* tour = page->addComponent<game::TextAdventureManager>();
  tour->playableMoodBoxes.emplace_back(mood);
  tour->timePerChar = 0.001f;  // a character a frame
  engine.runFrame(1.0f / 60);
  tour->setEnabled(true);
  // The string has 94 characters, so at one a frame 120 frames finish it with 26 to spare; a
  // longer text needs more frames here.
  for (int i = 0; i < 120; ++i) engine.runFrame(1.0f / 60);
  // An assertion, because a half-typed page could keep its margins without proving anything about
  // the whole one.
  ASSERT_EQ(tour->typedCharacters(), int(mood->data.adventureString.size()));

  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(capture->capture(rgba, w, h, error)) << error;
  ASSERT_EQ(w, s.w);
  // Four bytes a pixel, row after row, and the +1 picks green: at w = 320 the pixel (10, 2) is
  // read from byte (2 * 320 + 10) * 4 + 1 = 2601.
  auto lit = [&](int x, int y) { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 1] > 96; };
  // Rows top down; the markers sit in the bottom tenth, so the page is looked at above it.
  int right = -1, bottom = -1, top = h;
  for (int y = 0; y < h * 85 / 100; ++y)
    for (int x = 0; x < w; ++x)
      if (lit(x, y)) right = std::max(right, x), bottom = std::max(bottom, y), top = std::min(top, y);
  // If no pixel was lit, right is still -1 and would pass the upper bound below, so the test stops
  // here.
  ASSERT_GE(right, 0) << s.name << ": the page is drawn";
  // Integer percentages scale with the shape: at 320 pixels wide the rightmost lit column must lie
  // from 161 to 299.
  EXPECT_LT(right, w * 94 / 100) << s.name << ": clear of the right-hand marker";
  EXPECT_GT(right, w / 2) << s.name << ": the lines use the width";
  EXPECT_GE(top, h * 6 / 100) << s.name << ": starts at its anchor";
  EXPECT_LT(bottom, h * 94 / 100) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextTourPage,
                         ::testing::Values(Shape{"4:3", 320, 240}, Shape{"16:9", 320, 180}, Shape{"21:9", 420, 180},
                                           Shape{"portrait", 180, 320}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so "4:3" becomes "4x3".
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == ':') ch = 'x';
                           return n;
                         });

}  // namespace
}  // namespace platform
