// Pictures of the camera effects drawn through their programs from content/shaders, each
// on and off, so a shader that stops building or drawing fails here. Each picture is also
// compared with its reference under reference/ (reference_pictures.h), so a shader that
// still draws, but draws wrongly, fails too.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/HeightDepthOfField.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"
#include "flow/QualityManager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "platform/window/reference_pictures.h"

namespace platform {
namespace {

using reference_pictures::expectMatchesReference;
using reference_pictures::expectStatsMatchReference;
constexpr int kWidth = 64, kHeight = 48;

struct EffectPictures : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 64;
    c.screenHeight = 48;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  Renderer& renderer = installRenderer(engine);
  LogCapture logs{engine.log()};
  std::unique_ptr<FrameCapture> capture;
  SceneObject* cam = nullptr;

  void SetUp() override {
    game::QualityManager::resetShared();
    std::string error;
    capture = makeFrameCapture(engine, error);
    if (!capture) GTEST_SKIP() << "no offscreen OpenGL context: " << error;
    cam = engine.createObject("Main Camera");
    auto* c = cam->addComponent<Camera>();
    c->isMain = true;
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);
    SceneObject* q = createPrimitive(engine, PrimitiveKind::Quad);
    q->setPosition({0, 0, 2});
    q->setLocalScale({0.5f, 0.5f, 1});
    auto m = Material::create(Shader::find(engine, "Surface/Unlit"));
    m->setMainTexture(Texture2D::solid(Color(1, 1, 1, 1)));
    q->getComponent<MeshRenderer>()->setSharedMaterial(m);
  }
  void TearDown() override { game::QualityManager::resetShared(); }
  std::vector<unsigned char> shot() {
    engine.runFrame(1.0f / 60);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(capture->capture(rgba, w, h, error)) << error;
    return rgba;
  }
  static int at(const std::vector<unsigned char>& p, int x, int y, int c = 0) { return p[(size_t(y) * 64 + size_t(x)) * 4 + size_t(c)]; }
  static int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > tolerance;
    return n;
  }
};

TEST_F(EffectPictures, BloomSpreadsLightAroundABrightQuadAndOffLeavesThePicture) {
  auto plain = shot();
  auto* bloom = cam->addComponent<game::MobileBloom>();
  bloom->colorMixBlend = 0;
  bloom->intensity = 0.8f;  // threshold 0.2: the white quad blooms, the grey ground does not
  auto bloomed = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_NEAR(at(plain, 32, 24), 255, 2);
  EXPECT_NEAR(at(plain, 32, 4), 26, 3);
  EXPECT_GT(at(bloomed, 32, 16), at(plain, 32, 16) + 8) << "light spreads past the quad's edge";
  EXPECT_NEAR(at(bloomed, 2, 2), at(plain, 2, 2), 3) << "far corners stay";
  expectMatchesReference("bloom_on", bloomed, kWidth, kHeight);
  bloom->setEnabled(false);
  auto off = shot();
  EXPECT_EQ(differing(off, plain, 2), 0);
  expectMatchesReference("bloom_off", off, kWidth, kHeight);
}

TEST_F(EffectPictures, NoiseGrainsThePictureAndOffLeavesIt) {
  auto plain = shot();
  auto* noise = cam->addComponent<game::ColoredNoise>();
  auto grain = std::make_shared<Texture2D>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) grain->setPixel(x, y, ((x * 7 + y * 13) % 5) < 2 ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
  noise->noiseTexture = grain;
  noise->globalNoiseAmount = 0.2f;
  auto grained = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_GT(differing(grained, plain, 10), 64 * 48 / 4) << "most pixels move";
  // The grain lands at random places: its statistics are compared, not its pixels.
  expectStatsMatchReference("noise_on", grained, kWidth, kHeight);
  noise->setEnabled(false);
  auto off = shot();
  EXPECT_EQ(differing(off, plain, 2), 0);
  expectMatchesReference("noise_off", off, kWidth, kHeight);
}

TEST_F(EffectPictures, FogColoursWhatLiesBelowItsHeightAndOffLeavesIt) {
  SceneObject* ground = createPrimitive(engine, PrimitiveKind::Cube);
  ground->setPosition({0, -1.5f, 6});
  ground->setLocalScale({20, 1, 20});
  auto gm = Material::create(Shader::find(engine, "Surface/Unlit"));
  gm->setMainTexture(Texture2D::solid(Color(0.2f, 0.2f, 0.2f, 1)));
  ground->getComponent<MeshRenderer>()->setSharedMaterial(gm);
  auto plain = shot();
  SceneObject* plane = createPrimitive(engine, PrimitiveKind::Plane);
  plane->setParent(cam, false);
  auto fogMaterial = Material::create(Shader::find(engine, game::RenderFogPlane::kShaderName));
  fogMaterial->setFloat("_Y", 0.0f);
  fogMaterial->setColor("_FogColor", Color(0, 0, 1, 1));
  plane->getComponent<MeshRenderer>()->setSharedMaterial(fogMaterial);
  auto* fog = plane->addComponent<game::RenderFogPlane>();
  auto fogged = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_GT(at(fogged, 32, 44, 2), at(plain, 32, 44, 2) + 40) << "the ground below the fog turns blue";
  EXPECT_NEAR(at(fogged, 32, 24, 0), at(plain, 32, 24, 0), 3) << "the quad above it keeps its colour";
  expectMatchesReference("fog_on", fogged, kWidth, kHeight);
  fog->setEnabled(false);
  plane->getComponent<MeshRenderer>()->setEnabled(false);
  auto off = shot();
  EXPECT_EQ(differing(off, plain, 2), 0);
  expectMatchesReference("fog_off", off, kWidth, kHeight);
}

TEST_F(EffectPictures, DepthOfFieldBlursWhatLiesAwayFromTheFocusHeightAndKeepsWhatIsInIt) {
  auto plain = shot();
  auto* dof = cam->addComponent<game::HeightDepthOfField>();
  auto sharp = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_TRUE(dof->enabled());
  EXPECT_NEAR(at(sharp, 32, 24), at(plain, 32, 24), 6) << "the quad at the camera's height stays sharp";
  // The camera and its focus drop 5 m: the same quad, now high above the focus, blurs.
  SceneObject* focus = engine.createObject("Focus");
  focus->setPosition({0, -5, 2});
  dof->objectFocus = focus;
  auto blurred = shot();
  EXPECT_GT(differing(blurred, plain, 12), 20) << "the quad's edges soften";
  expectMatchesReference("depth_of_field_in_focus", sharp, kWidth, kHeight);
  expectMatchesReference("depth_of_field_on", blurred, kWidth, kHeight);
  dof->setEnabled(false);
  auto off = shot();
  EXPECT_EQ(differing(off, plain, 2), 0);
  expectMatchesReference("depth_of_field_off", off, kWidth, kHeight);
}

}  // namespace
}  // namespace platform
