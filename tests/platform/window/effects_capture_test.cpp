// Pictures of the camera effects drawn through their programs from content/shaders, each
// on and off, so a shader that stops building or drawing fails here. Each picture is also
// compared with its reference under reference/ (reference_pictures.h), so a shader that
// still draws, but draws wrongly, fails too.

#include <gtest/gtest.h>

#include "platform/window/effect_pictures.h"

#include "atmosphere/ColoredNoise.h"
#include "atmosphere/HeightDepthOfField.h"
#include "atmosphere/MobileBloom.h"
#include "atmosphere/RenderFogPlane.h"

namespace platform {
namespace {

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
  expectBackToPlain(plain, "bloom_off");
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
  expectBackToPlain(plain, "noise_off");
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
  expectBackToPlain(plain, "fog_off");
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
  expectBackToPlain(plain, "depth_of_field_off");
}

}  // namespace
}  // namespace platform
