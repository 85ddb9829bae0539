// Pictures of the lit surface program: a generated plaster wall and tiled floor under a lamp,
// with the flashlight off and on, and the flashlight's lens halo on its own. Each is compared
// with its reference under tests/platform/window/reference/, and the properties that make
// the look are checked directly: the texture shows, the flashlight lights a soft-edged
// pool in the middle, and the halo is a glow rather than a square.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/scene/scene_store.h"
#include "platform/window/reference_pictures.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr int kWidth = 96, kHeight = 72;

const char* kRoom = R"({
  "assets": {"material": {"Halo": {"shader": "Sprite/Additive", "color": [1, 0.95, 0.8, 0.25]}}},
  "objects": [
    {"name": "Camera", "position": [0, 1.4, 0], "components": [
      {"type": "Camera", "main": true, "fieldOfView": 65, "nearClipPlane": 0.05, "clearFlags": "SolidColor",
       "backgroundColor": [0.01, 0.01, 0.015, 1]}],
     "children": [
      {"name": "Flashlight", "position": [0.2, -0.2, 0.3], "components": [
        {"type": "Light", "kind": "Spot", "color": [1, 0.95, 0.82, 1], "intensity": 1.6, "range": 18, "spotAngle": 50}],
       "children": [
        {"name": "Halo", "position": [0, 0, 0.05], "scale": [0.12, 0.12, 0.12], "components": [
          {"type": "MeshFilter", "mesh": "Quad"}, {"type": "MeshRenderer", "materials": ["Halo"]}]}]}]},
    {"name": "Wall", "position": [0, 1.5, 3.5], "scale": [8, 3, 0.2], "components": [
      {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["plaster"]}]},
    {"name": "Floor", "position": [0, -0.1, 2], "scale": [8, 0.2, 6], "components": [
      {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["tiles"]}]},
    {"name": "Lamp", "position": [-2, 2.4, 2.2], "components": [
      {"type": "Light", "kind": "Point", "color": [1, 0.82, 0.55, 1], "intensity": 1.1, "range": 7}]}
  ]})";

struct LitPictures : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = kWidth;
    c.screenHeight = kHeight;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  Renderer& renderer = installRenderer(engine);
  std::unique_ptr<FrameCapture> capture;

  void SetUp() override {
    std::string error;
    capture = makeFrameCapture(engine, error);
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
    SceneLoadReport report = engine.scenes().loadFromJson(nlohmann::json::parse(kRoom), "lit-room");
    ASSERT_TRUE(report.ok()) << report.errors.front();
  }
  std::vector<unsigned char> shot() {
    engine.runFrame(1.0f / 60);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(capture->capture(rgba, w, h, error)) << error;
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    return rgba;
  }
  static double lum(const std::vector<unsigned char>& p, int x, int y) {
    size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
    return 0.3 * p[i] + 0.59 * p[i + 1] + 0.11 * p[i + 2];
  }
  static double meanLum(const std::vector<unsigned char>& p, int x0, int y0, int x1, int y1) {
    double s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += lum(p, x, y);
    return s / double((x1 - x0) * (y1 - y0));
  }
};

TEST_F(LitPictures, TheFlashlightLightsASoftEdgedPoolOnATexturedWall) {
  SceneObject* flashlight = engine.find("Flashlight");
  ASSERT_TRUE(flashlight);
  flashlight->setActive(false);
  auto off = shot();
  flashlight->setActive(true);
  auto on = shot();
  reference_pictures::expectMatchesReference("lit_wall_lamp_only", off, kWidth, kHeight);
  reference_pictures::expectMatchesReference("lit_wall_flashlight", on, kWidth, kHeight);

  // The wall in the middle is several times brighter in the flashlight's pool.
  const double middleOff = meanLum(off, 40, 24, 56, 36), middleOn = meanLum(on, 40, 24, 56, 36);
  EXPECT_GT(middleOn, middleOff * 2.0 + 10.0) << "off " << middleOff << ", on " << middleOn;

  // Along the middle row the flashlight's own light falls off gradually towards the sides:
  // the pool has no hard rim.
  std::vector<double> added;
  for (int x = 0; x < kWidth; ++x) added.push_back(lum(on, x, 28) - lum(off, x, 28));
  double peak = *std::max_element(added.begin(), added.end());
  EXPECT_GT(peak, 30.0);
  EXPECT_LT(added.front(), peak * 0.5);
  for (size_t x = 1; x < added.size(); ++x) EXPECT_LT(std::abs(added[x] - added[x - 1]), peak * 0.2) << "at x " << x;

  // The plaster is not one flat colour where the flashlight shows it.
  double sum = 0, sq = 0;
  int n = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 36; x < 60; ++x, ++n) {
      double v = lum(on, x, y);
      sum += v;
      sq += v * v;
    }
  double spread = std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
  EXPECT_GT(spread, 1.5) << "the wall looks flat";

  // Below detail level 200 the same room is drawn the cheap way: as bright, without relief.
  Shader::setGlobalMaximumLOD(engine, 190);
  auto fast = shot();
  reference_pictures::expectMatchesReference("lit_wall_flashlight_fast", fast, kWidth, kHeight);
  double changed = 0;
  for (size_t i = 0; i < fast.size(); ++i) changed += std::abs(int(fast[i]) - int(on[i]));
  EXPECT_GT(changed / double(fast.size()), 0.2) << "the cheap program drew the same picture";
  EXPECT_NEAR(meanLum(fast, 40, 24, 56, 36), middleOn, middleOn * 0.2);
}

// More lights than a program takes: a wall still gets the lamp that hangs by it, however
// many lights elsewhere were switched on before it.
TEST_F(LitPictures, ALampSwitchedOnAfterManyFarLightsStillLightsItsWall) {
  engine.find("Flashlight")->setActive(false);
  SceneObject* lamp = engine.find("Lamp");
  const auto lampOnly = shot();
  lamp->setActive(false);
  for (int i = 0; i < 12; ++i) {
    SceneObject* far = engine.createObject("Far Lamp");
    far->setPosition(Vec3(40.0f + float(i) * 3.0f, 2.0f, 40.0f));
    auto* l = far->addComponent<Light>();
    l->kind = LightKind::Point;
    l->range = 5;
  }
  const auto farOnly = shot();
  // The same lamp again, made after the far ones: last in the order the lights came.
  SceneObject* late = engine.createObject("Late Lamp");
  late->setPosition(lamp->position());
  auto* l = late->addComponent<Light>();
  const Light* original = lamp->getComponent<Light>();
  l->kind = original->kind;
  l->color = original->color;
  l->intensity = original->intensity;
  l->range = original->range;
  const auto crowded = shot();
  const double wallFar = meanLum(farOnly, 8, 16, 40, 40), wallLamp = meanLum(lampOnly, 8, 16, 40, 40);
  ASSERT_GT(wallLamp, wallFar + 10.0) << "the lamp should light the wall's left half";
  EXPECT_NEAR(meanLum(crowded, 8, 16, 40, 40), wallLamp, 1.0) << "the far lights alone give " << wallFar;
}

TEST_F(LitPictures, TheLensHaloIsAGlowFadingToItsEdgeNotASquare) {
  for (const char* name : {"Wall", "Floor", "Lamp"}) engine.find(name)->setActive(false);
  auto p = shot();
  reference_pictures::expectMatchesReference("flashlight_halo", p, kWidth, kHeight);
  // Find the brightest pixel: the halo's middle, low on the right.
  int bx = 0, by = 0;
  double best = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (lum(p, x, y) > best) best = lum(p, x, y), bx = x, by = y;
  EXPECT_GT(bx, kWidth / 2);
  EXPECT_GT(by, kHeight / 2);
  EXPECT_GT(best, 40.0);
  // Half way to the quad's edge it is dimmer, and near its corner it is nearly gone.
  EXPECT_LT(lum(p, bx - 5, by - 5), best * 0.75);
  EXPECT_LT(lum(p, bx - 9, by - 9), best * 0.2);
}

}  // namespace
}  // namespace platform
