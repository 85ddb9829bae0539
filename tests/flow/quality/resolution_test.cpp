/*
 * Checks which resolution and refresh rate two chooser components request from the device for a
 * given screen, or that they request nothing. Table rows pair a screen with the expected request.
 * Each row gets an engine of its own, where the screen mode is posed, the chooser is added and one
 * frame runs before the device's recorded requests are read. The last test works on the fixture's
 * engine instead, because it compares the moments at which the two choosers act.
 */
#include <gtest/gtest.h>

#include "flow/ResolAND.h"
#include "flow/ResolAND1.h"
#include "platform/device/device.h"

using namespace platform;
using game::ResolAND;
using game::ResolAND1;

namespace {

struct Expect {
  const char* screen;
  int width, height, hz;  // 0 x 0: no request
};

struct ResolutionTest : ::testing::Test {
  Engine engine;
  Device& device = installDevice(engine);
  // A display of that mode, "WxH".
  static void pose(Device& d, const std::string& screen) {
    // For "1136x640" the x is at index 4, so the halves are "1136" and "640". The string must hold
    // an x: without one, npos + 1 wraps to 0 and both numbers would be read from its start.
    auto x = screen.find('x');
    d.setCurrentResolution({std::stoi(screen.substr(0, x)), std::stoi(screen.substr(x + 1)), 60});
  }
  // What a chooser asks for on a fresh device of that screen.
  template <class Chooser>
  std::optional<Resolution> chosen(const char* screen) {
    Engine e;
    Device& d = installDevice(e);
    pose(d, screen);
    // The mode has to be posed before this line, since ResolAND makes its request during
    // addComponent. The frame that follows is for ResolAND1, which waits for its start.
    e.createObject("Chooser")->addComponent<Chooser>();
    e.runFrame(1.0f / 60);
    if (d.resolutionRequests().empty()) return std::nullopt;
    EXPECT_EQ(d.resolutionRequests().size(), 1u);
    EXPECT_TRUE(d.fullScreen());
    return d.resolutionRequests().back();
  }
  template <class Chooser>
  void check(const std::vector<Expect>& rows) {
    for (const Expect& row : rows) {
      SCOPED_TRACE(row.screen);
      auto r = chosen<Chooser>(row.screen);
      // A width of 0 alone marks a row that expects no request, and the row ends here because
      // there is no value to dereference.
      if (row.width == 0) {
        EXPECT_FALSE(r.has_value());
        continue;
      }
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->width, row.width);
      EXPECT_EQ(r->height, row.height);
      EXPECT_EQ(r->refreshRate, row.hz);
    }
  }
};

// The four smaller screens keep their size and still produce a request, because the refresh rate
// drops from the posed 60 to 30. 1920x1080 is halved in both directions.
TEST_F(ResolutionTest, OlderChooserServesItsSixScreensAt30Hz) {
  check<ResolAND>({{"2048x1536", 1152, 864, 30},
                   {"1920x1080", 960, 540, 30},
                   {"1136x640", 1136, 640, 30},
                   {"1024x768", 1024, 768, 30},
                   {"960x640", 960, 640, 30},
                   {"480x320", 480, 320, 30},
                   {"2340x1080", 0, 0, 0},
                   {"1080x1920", 0, 0, 0}});
}

// The requested shape need not match the screen's: 2881x1080 is about 2.67 to 1, its request of
// 1480x720 about 2.06 to 1. 3168x1440 is scaled by 0.75 and is the one row at 120 Hz.
TEST_F(ResolutionTest, NewerChooserServesEveryListedScreen) {
  check<ResolAND1>({{"3168x1440", 2376, 1080, 120}, {"3040x1440", 1480, 720, 60}, {"2960x1440", 1480, 720, 60},
                    {"2880x1440", 1480, 720, 60},   {"2340x1080", 1480, 720, 60}, {"2220x1080", 1480, 720, 60},
                    {"2160x1080", 1480, 720, 60},   {"2246x1080", 1480, 720, 60}, {"2240x1080", 1480, 720, 60},
                    {"2280x1080", 1480, 720, 60},   {"2248x1080", 1480, 720, 60}, {"1440x720", 1200, 600, 60},
                    {"2520x1080", 1249, 600, 60},   {"2400x1080", 1249, 600, 60}, {"2312x1080", 1249, 600, 60},
                    {"2257x1080", 1480, 720, 60},   {"2168x1080", 1480, 720, 60}, {"2881x1080", 1480, 720, 60},
                    {"2009x1080", 1480, 720, 60},   {"1280x720", 1024, 576, 60},  {"1560x720", 1024, 576, 60},
                    {"960x480", 960, 480, 60},      {"800x480", 700, 420, 60},    {"2560x1440", 1600, 900, 60},
                    {"1280x800", 1280, 800, 60},    {"1920x1200", 1280, 768, 60}, {"1920x1080", 1280, 720, 60},
                    {"2560x1600", 1280, 768, 60},   {"1600x1200", 1400, 1050, 60}, {"2048x1536", 1400, 1050, 60}});
}

// Sizes match exactly and in order: 1921x1080 gets nothing although 1920x1080 is listed, and
// 1080x2340 is not taken as 2340x1080 turned round.
TEST_F(ResolutionTest, PortraitAndUnlistedScreensKeepTheirResolution) {
  check<ResolAND1>({{"1080x2340", 0, 0, 0}, {"720x1280", 0, 0, 0}, {"1921x1080", 0, 0, 0}, {"0x0", 0, 0, 0}});
  check<ResolAND>({{"1080x2340", 0, 0, 0}});
}

TEST_F(ResolutionTest, TheOlderChooserActsOnCreationTheNewerAtStart) {
  pose(device, "1920x1080");
  SceneObject* o = engine.createObject("Choosers");
  o->addComponent<ResolAND>();
  ASSERT_EQ(device.resolutionRequests().size(), 1u);
  EXPECT_EQ(device.resolutionRequests()[0], (Resolution{960, 540, 30}));
  o->addComponent<ResolAND1>();
  // Still one request: adding the newer chooser has asked for nothing yet, and its request arrives
  // within the next frame.
  EXPECT_EQ(device.resolutionRequests().size(), 1u);
  engine.runFrame(1.0f / 60);
  ASSERT_EQ(device.resolutionRequests().size(), 2u);
  EXPECT_EQ(device.resolutionRequests()[1], (Resolution{1280, 720, 60}));
  // The request changes what the game renders at, not the display's own mode.
  EXPECT_EQ(device.screenWidth(), 1280);
  EXPECT_EQ(device.currentResolution().width, 1920);
}

}  // namespace
