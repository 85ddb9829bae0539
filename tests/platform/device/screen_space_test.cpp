// The one conversion between screen pixels (bottom-left), GUI pixels (top-left) and the
// 0..1 viewport.

#include <gtest/gtest.h>

#include "platform/device/screen_space.h"

namespace platform {
namespace {

struct PointCase {
  const char* what;
  Vec2 screen;
  Vec2 gui;
  Vec2 viewport;
};

TEST(ScreenSpace, PointsConvertBetweenAllThreeSpaces) {
  const ScreenSpace s{800, 600};
  const PointCase cases[] = {
      {"bottom-left corner", {0, 0}, {0, 600}, {0, 0}},
      {"top-left corner", {0, 600}, {0, 0}, {0, 1}},
      {"top-right corner", {800, 600}, {800, 0}, {1, 1}},
      {"centre", {400, 300}, {400, 300}, {0.5f, 0.5f}},
      {"a point near the top", {100, 590}, {100, 10}, {0.125f, 590.0f / 600.0f}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.toGui(c.screen), c.gui);
    EXPECT_EQ(s.toScreen(c.gui), c.screen);
    EXPECT_FLOAT_EQ(s.screenToViewport(c.screen).x, c.viewport.x);
    EXPECT_FLOAT_EQ(s.screenToViewport(c.screen).y, c.viewport.y);
    EXPECT_FLOAT_EQ(s.viewportToScreen(c.viewport).x, c.screen.x);
    EXPECT_FLOAT_EQ(s.viewportToScreen(c.viewport).y, c.screen.y);
    EXPECT_FLOAT_EQ(s.guiToViewport(c.gui).y, c.viewport.y);
    EXPECT_FLOAT_EQ(s.viewportToGui(c.viewport).y, c.gui.y);
  }
}

TEST(ScreenSpace, RectanglesFlipTheirReferenceCornerAndKeepTheirSize) {
  // A 48 x 48 icon at the GUI's top-right corner sits at the screen's top right too.
  const float h = 600;
  Rect gui{752, 0, 48, 48};
  Rect screen = guiToScreenRect(gui, h);
  EXPECT_EQ(screen, (Rect{752, 552, 48, 48}));
  EXPECT_EQ(screenToGuiRect(screen, h), gui);
  // A pointer at the icon's middle, reported in screen pixels, falls inside both forms.
  Vec2 pointer{776, 576};
  EXPECT_TRUE(screen.contains(pointer));
  EXPECT_TRUE(gui.contains(screenToGuiPoint(pointer, h)));
  // Just below the icon (screen y smaller) is outside in both.
  Vec2 below{776, 551};
  EXPECT_FALSE(screen.contains(below));
  EXPECT_FALSE(gui.contains(screenToGuiPoint(below, h)));
}

TEST(ScreenSpace, RectContainsItsNearEdgesOnly) {
  Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_FALSE(r.contains({40, 20}));
  EXPECT_FALSE(r.contains({10, 60}));
  EXPECT_TRUE(r.contains({39.9f, 59.9f}));
}

TEST(ScreenSpace, ZeroSizedScreenGivesZeroViewportInsteadOfDividingByZero) {
  EXPECT_EQ(screenToViewportPoint({5, 5}, 0, 0), Vec2(0, 0));
}

}  // namespace
}  // namespace platform
