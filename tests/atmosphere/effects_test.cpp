// The camera effects as the render model records them: the noise's quad grid, the bloom's
// passes and images, and the fog plane's corner rays, plus how each gives up.

#include <cmath>

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"
#include "atmosphere_world.h"
#include "platform/device/device.h"

#include <functional>

namespace {

using namespace platform;
using namespace atmosphere_test;
using game::ColoredNoise;
using game::MobileBloom;
using game::Quality;
using game::QualityManager;
using game::RenderFogPlane;

using EffectTest = AtmosphereWorld;

// The local amount takes the sign of the global one before the two are added: -0.1 with 0.4 gives
// -0.1 - 0.4 = -0.5. A global amount of 0 counts as positive and gives 0.4.
TEST_F(EffectTest, NoiseStrengthIsTheGlobalAmountPlusTheLocalOneTurnedByItsSign) {
  struct Case { float global, local, want; };
  for (Case c : {Case{-0.1f, 0.4f, -0.5f}, Case{0.1f, 0.4f, 0.5f}, Case{0.0f, 0.4f, 0.4f}}) {
    // The component is made on its own, without an engine, because the amount depends only on the
    // two fields set here.
    ColoredNoise n;
    n.globalNoiseAmount = c.global;
    n.localNoiseAmount = c.local;
    EXPECT_NEAR(n.noiseAmount(), c.want, 1e-6f) << c.global;
  }
}

TEST_F(EffectTest, NoiseTilesTheScreenWith64PixelQuadsOfFreshWindowsEveryFrame) {
  auto* noise = cam->addComponent<ColoredNoise>();
  noise->noiseTexture = std::make_shared<Texture2D>(128, 128);
  noise->localNoiseAmount = 0.2f;
  frame();
  ASSERT_TRUE(noise->enabled());
  const ImageOp& quads = screenOps().back();
  ASSERT_EQ(quads.kind, ImageOp::Kind::Quads);
  EXPECT_EQ(quads.material.shaderName(), "Hidden/ColoredNoise");
  EXPECT_EQ(quads.pass, 0);
  // By the rule in the test above, 0.275 is the local 0.2 plus a default global amount of 0.075.
  EXPECT_NEAR(quads.material.getFloat("_NoiseAmount"), 0.275f, 1e-6f);
  EXPECT_EQ(quads.material.texture("_NoiseTex"), noise->noiseTexture);
  EXPECT_TRUE(quads.material.texture(kMainTexture)) << "the camera's picture";
  // 1920 / 64 = 30 columns, 1080 / 64 = 16.875, so 17 rows, the last overhanging.
  ASSERT_EQ(quads.vertices.size(), 30u * 17u * 4u);
  // A quad covers 64 pixels of the screen in each direction, as a share of its width and height.
  // The window it shows is 64 of the texture's 128 texels, so t is half the texture.
  const float sx = 64.0f / 1920, sy = 64.0f / 1080, t = 0.5f;
  // Each quad has four vertices in a row: v[0] is the lower left corner, v[1] lies to its right
  // and v[3] above it.
  for (size_t q = 0; q < quads.vertices.size(); q += 4) {
    const QuadVertex* v = &quads.vertices[q];
    EXPECT_NEAR(v[1].position.x - v[0].position.x, sx, 1e-5f);
    EXPECT_NEAR(v[3].position.y - v[0].position.y, sy, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].position.z, 0.1f);
    // The width of the window keeps its sign, since a mirrored window runs backwards; only its
    // size is fixed at t.
    float s = v[1].uv.x - v[0].uv.x;
    ASSERT_NEAR(std::abs(s), t, 1e-5f);
    EXPECT_NEAR(v[2].uv.y - v[0].uv.y, s, 1e-5f) << "mirrored the same way both ways";
    EXPECT_GE(v[0].uv.x, -1.0f);
    EXPECT_LE(v[0].uv.x, 1.0f);
  }
  // The seventeenth row starts at 16 * 64 / 1080, about 0.948, and ends at about 1.007, just past
  // the top edge.
  EXPECT_GT(quads.vertices.back().position.y + sy, 1.0f) << "the top row overhangs";
  // The coordinate is copied out because the next frame records new quads.
  Vec2 first = quads.vertices[0].uv;
  frame();
  EXPECT_NE(screenOps().back().vertices[0].uv, first) << "new windows every frame";
}

TEST_F(EffectTest, ANarrowScreenGetsTwoColumnsTheSecondPastTheEdge) {
  // The screen size comes from the engine's configuration, so this test builds an engine of its
  // own beside the fixture's.
  Engine narrow{[] {
    EngineConfig c;
    c.screenWidth = 100;
    c.screenHeight = 64;
    return c;
  }()};
  Renderer& r = installRenderer(narrow);
  auto* c = narrow.createObject("Cam")->addComponent<Camera>();
  c->isMain = true;
  c->object().addComponent<ColoredNoise>();
  narrow.runFrame(1.0f / 60);
  const ImageOp& quads = r.screen().operations().back();
  ASSERT_EQ(quads.vertices.size(), 2u * 1u * 4u);
  // 100 / 64 is 1.56 and rounds up to two columns. Vertex 5 is the second quad's lower right
  // corner, at 128 / 100 = 1.28.
  EXPECT_NEAR(quads.vertices[5].position.x, 1.28f, 1e-5f);
}

// The material is there after the first frame and is dropped on switching off. Switching on again
// does not bring it back, so the last thing on the screen is then a plain blit and not the noise's
// quads.
TEST_F(EffectTest, NoiseMakesAFreshMaterialEachTimeItIsSwitchedBackOn) {
  auto* noise = cam->addComponent<ColoredNoise>();
  frame();
  auto first = noise->material();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->dontSave);
  noise->setEnabled(false);
  EXPECT_FALSE(noise->material());
  noise->setEnabled(true);
  frame();  // a switched-on component that has started does not start again
  EXPECT_EQ(screenOps().back().kind, ImageOp::Kind::Blit) << "without its material the picture passes untouched";
}

TEST_F(EffectTest, EffectsSwitchThemselvesOffWhereTheDeviceCannotRunThem) {
  struct Case { const char* what; std::function<void(Renderer&, Engine&)> lose; };
  std::vector<Case> cases = {
      {"image effects", [](Renderer& r, Engine&) { r.caps().imageEffects = false; }},
      {"render textures", [](Renderer& r, Engine&) { r.caps().renderTextures = false; }},
      {"the shaders", [](Renderer&, Engine& e) {
         // Both shaders go in one case, because the loop below puts both effects on the same
         // camera and expects each to switch off.
         Shader::find(e, "Hidden/ColoredNoise")->setSupported(false);
         Shader::find(e, "Hidden/MobileBloom")->setSupported(false);
       }},
  };
  for (auto& c : cases) {
    // Each case gets its own engine, so lost abilities do not add up from one to the next, and the
    // loss is in place before the effects are added.
    Engine e;
    Renderer& r = installRenderer(e);
    c.lose(r, e);
    SceneObject* o = e.createObject("Cam");
    o->addComponent<Camera>()->isMain = true;
    auto* noise = o->addComponent<ColoredNoise>();
    auto* bloom = o->addComponent<MobileBloom>();
    e.runFrame(1.0f / 60);
    EXPECT_FALSE(noise->enabled()) << c.what;
    EXPECT_FALSE(bloom->enabled()) << c.what;
    const auto& ops = r.screen().operations();
    ASSERT_FALSE(ops.empty());
    // The last operation is the scene itself and not a blit, so with both effects off no image is
    // left between the camera and the screen.
    EXPECT_EQ(ops.back().kind, ImageOp::Kind::Scene) << c.what << ": the scene reaches the screen as it is";
  }
}

TEST_F(EffectTest, BloomDrawsItsFourPassesThroughTwoQuarterImagesAndReleasesThem) {
  auto* bloom = cam->addComponent<MobileBloom>();
  bloom->colorMix = Color(1, 0, 0, 1);
  bloom->colorMixBlend = 0.4f;
  // The final pass depends on the quality step, and High is one of the steps that use pass 4,
  // checked below.
  QualityManager::quality = Quality::High;
  frame();
  EXPECT_EQ(bloom->workFormat(), RenderTextureFormat::RGB565);
  const ImageOp& last = screenOps().back();
  ASSERT_EQ(last.kind, ImageOp::Kind::Blit);
  EXPECT_EQ(last.pass, 4);
  EXPECT_EQ(last.material.shaderName(), "Hidden/MobileBloom");
  EXPECT_EQ(last.material.color("_ColorMix"), Color(1, 0, 0, 1));
  EXPECT_NEAR(last.material.vector("_Parameter").x, 0.1f, 1e-6f);
  // With no hit taken w rests at 0.5, the same value the damage test below returns to when the
  // flash is over.
  EXPECT_NEAR(last.material.vector("_Parameter").w, 0.5f, 1e-6f);
  auto bloomImage = std::dynamic_pointer_cast<RenderTexture>(last.material.texture("_Bloom"));
  ASSERT_TRUE(bloomImage);
  // A quarter of the 1920 by 1080 screen is 480 by 270.
  EXPECT_EQ(bloomImage->width(), 480);
  EXPECT_EQ(bloomImage->height(), 270);
  EXPECT_EQ(bloomImage->format(), RenderTextureFormat::RGB565);
  // A holds the last blur (B drawn back into it with pass 3).
  ASSERT_FALSE(bloomImage->operations().empty());
  EXPECT_EQ(bloomImage->operations().back().pass, 3);
  // The images are followed backwards from the screen: the final blit reads A, A was last filled
  // from B with pass 3, and B was last filled with pass 2. An operation holds its source only
  // weakly, so the lock also checks that B still exists.
  auto b = bloomImage->operations().back().source.lock();
  ASSERT_TRUE(b);
  auto* bImage = dynamic_cast<const RenderTexture*>(b.get());
  ASSERT_TRUE(bImage);
  EXPECT_EQ(bImage->operations().back().pass, 2);
  // Both images are back with the renderer once the frame is over.
  EXPECT_EQ(renderer.temporariesInUse(), 0);
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
}

TEST_F(EffectTest, BloomFinalPassFollowsTheQualityStepAndSizesFollowTheSource) {
  auto* bloom = cam->addComponent<MobileBloom>();
  struct Case { Quality q; int pass; };
  // Medium and Low draw pass 0, High and Highest pass 4. The steps change on one living component,
  // so the pass has to be chosen anew each frame.
  for (Case c : {Case{Quality::Medium, 0}, Case{Quality::High, 4}, Case{Quality::Highest, 4}, Case{Quality::Low, 0}}) {
    QualityManager::quality = c.q;
    frame();
    EXPECT_EQ(screenOps().back().pass, c.pass) << int(c.q);
  }
  EXPECT_TRUE(bloom->enabled());
  // The new width does not divide evenly: 1366 / 4 = 341.5 is cut to 341, while 768 / 4 is exactly
  // 192.
  engine.module<Device>()->setScreenSize(1366, 768);
  frame();
  auto img = screenOps().back().material.texture("_Bloom");
  EXPECT_EQ(img->width(), 341);
  EXPECT_EQ(img->height(), 192);
}

TEST_F(EffectTest, AHitTakesTheBloomDownAndFadesWithinAboutAThirdOfASecond) {
  auto* bloom = cam->addComponent<MobileBloom>();
  frame();
  // The message sets the tint to its full 1 at once, before another frame runs.
  cam->sendMessage("OnDamage", {}, true);
  EXPECT_FLOAT_EQ(bloom->agonyTint, 1.0f);
  engine.time().timeScale = 0;  // a frozen frame keeps the full flash
  frame();
  // The tint is taken straight off the resting value: 0.5 - 1 = -0.5.
  EXPECT_NEAR(screenOps().back().material.vector("_Parameter").w, -0.5f, 1e-6f);
  engine.time().timeScale = 1;
  float before = bloom->agonyTint;
  int frames = 0;
  // The limit of 100 frames keeps a tint that never fades from hanging the test.
  while (bloom->agonyTint > 0.0f && frames < 100) {
    frame(0.02f);
    // A step of 0.02 s at 2.75 a second takes off 0.055. After 18 steps 0.01 is left, so the
    // nineteenth can take only that, which is what the minimum allows for.
    EXPECT_NEAR(before - bloom->agonyTint, std::min(before, 0.055f), 1e-5f);
    before = bloom->agonyTint;
    ++frames;
  }
  EXPECT_EQ(frames, 19) << "1 / 2.75 s in steps of 0.02 s";
  // The frame that brings the tint to 0 already draws the resting value, so the fade comes before
  // the drawing within a frame.
  EXPECT_NEAR(screenOps().back().material.vector("_Parameter").w, 0.5f, 1e-6f);
}

TEST_F(EffectTest, FogPlaneHandsItsMaterialTheCornerRaysAndSitsAtTheNearPlane) {
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 100;
  cam->setPosition({1, 2, 3});
  SceneObject* plane = createPrimitive(engine, PrimitiveKind::Quad);
  plane->setName("Fog");
  plane->setParent(cam, false);
  auto fogMaterial = Material::create(Shader::find(engine, RenderFogPlane::kShaderName));
  plane->getComponent<MeshRenderer>()->setSharedMaterial(fogMaterial);
  // The shared mesh and a copy of its coordinates are kept before the fog component is added,
  // since afterwards the plane carries a mesh with coordinates of its own.
  auto sharedQuad = plane->getComponent<MeshFilter>()->sharedMesh;
  auto quadUv = sharedQuad->uv;
  auto* fog = plane->addComponent<RenderFogPlane>();
  frame();
  ASSERT_TRUE(fog->enabled());
  EXPECT_EQ(sharedQuad->uv, quadUv) << "the shared quad keeps its texture coordinates";
  EXPECT_EQ(plane->getComponent<MeshFilter>()->sharedMesh->uv,
            (std::vector<Vec2>{{1, 1}, {0, 0}, {2, 2}, {3, 3}}));
  // The plane sits 0.0001 beyond the near plane at 0.5, so it is not cut away by it.
  EXPECT_NEAR(plane->localPosition().z, 0.5001f, 1e-6f);
  // Half the 60 degree view gives tan 30, about 0.577, which is the half height of the view at
  // distance 1.
  const float h = std::tan(glm::radians(30.0f)), aspect = 1920.0f / 1080.0f;
  // At the near plane the half width is 0.5 * 0.577 * 1.778, about 0.513, and the scale is half of
  // that, about 0.257. The height goes into z and not y, at about 0.144.
  EXPECT_NEAR(plane->localScale().x, 0.5f * h * aspect * 0.5f, 1e-5f);
  EXPECT_NEAR(plane->localScale().z, 0.5f * h * 0.5f, 1e-5f);
  const Vec3 tl(-0.5f * h * aspect, 0.5f * h, 0.5f);
  // The corner is about 0.772 away on the near plane; stretched by far over near, 100 / 0.5 = 200,
  // its ray is about 154.5 long and ends on the far plane.
  const float scale = glm::length(tl) * 100 / 0.5f;
  Mat4 m = fogMaterial->matrix("_FrustumCornersWS");
  // The matrix is indexed by column first, so a row is gathered across the columns. The camera is
  // not turned, so the expected rays need no rotation.
  Vec3 row0(m[0][0], m[1][0], m[2][0]);
  EXPECT_NEAR(glm::distance(row0, glm::normalize(tl) * scale), 0.0f, 1e-3f) << "top-left first";
  Vec3 row2(m[0][2], m[1][2], m[2][2]);
  EXPECT_NEAR(glm::distance(row2, glm::normalize(Vec3(-tl.x, -tl.y, tl.z)) * scale), 0.0f, 1e-3f) << "bottom-right third";
  EXPECT_EQ(Vec3(fogMaterial->vector("_CameraWS")), Vec3(1, 2, 3));
}

TEST_F(EffectTest, FogPlaneWithoutDepthTexturesSwitchesItselfOff) {
  // The ability is taken from the fixture's own renderer, which is made anew for each test, and
  // before the plane gets its fog component.
  renderer.caps().depthTextures = false;
  SceneObject* plane = createPrimitive(engine, PrimitiveKind::Quad);
  plane->getComponent<MeshRenderer>()->setSharedMaterial(Material::create(Shader::find(engine, RenderFogPlane::kShaderName)));
  auto* fog = plane->addComponent<RenderFogPlane>();
  frame();
  EXPECT_FALSE(fog->enabled());
}

}  // namespace
