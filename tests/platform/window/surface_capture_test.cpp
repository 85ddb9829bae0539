// Pictures of the surfaces that run their own programs from content/shaders (glowing
// surfaces, additive and blended sprites, the dissolve, the reflective floor), of the two
// camera filters and of their chain, each on and off and compared with its reference under
// reference/. Then the ways an effect can be missing: no program file, a program that does
// not compile, a device that cannot run the shader or has no render textures; each leaves a
// picture (never black) and the failures are told once.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/window/effect_pictures.h"

#include "atmosphere/ReflectionFx.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/particles.h"
#include "triggers/DS.h"

namespace platform {
namespace {

struct SurfacePictures : EffectPictures {
  explicit SurfacePictures(std::string contentDir = COGMARCH_CONTENT_DIR) : EffectPictures(std::move(contentDir)) {}
  // The white quad given another material.
  std::shared_ptr<Material> onQuad(const char* shader, Color color) {
    auto m = Material::create(Shader::find(engine, shader));
    m->setColor(kMainColor, color);
    quad->getComponent<MeshRenderer>()->setSharedMaterial(m);
    return m;
  }
  // A light behind the quad, shining towards the camera: lit faces towards the camera get
  // only the ambient share.
  void lightFromBehind() {
    SceneObject* o = engine.createObject("Back Light");
    o->setEulerAngles({0, 180, 0});
    auto* l = o->addComponent<Light>();
    l->kind = LightKind::Directional;
  }
  // One long-lived sprite of `size` metres at `at`, in a particle system of its own.
  ParticleSystem* sprite(const char* shader, Color tint, Vec3 at, float size = 0.6f, int count = 1) {
    SceneObject* o = engine.createObject("Sprite");
    o->setPosition(at);
    auto* ps = o->addComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = size;
    ps->startLifetime = 100;
    ps->material = Material::create(Shader::find(engine, shader));
    ps->material->setColor("_TintColor", tint);
    ps->emit(count);
    return ps;
  }
  static int warningsNaming(const LogCapture& logs, const std::string& what) {
    int n = 0;
    for (const LogLine& l : logs.lines())
      n += l.level == LogLevel::Warning && l.text.find(what) != std::string::npos;
    return n;
  }
};

TEST_F(SurfacePictures, SelfIlluminationGlowsWithoutLightAndItsMaskLimitsTheGlow) {
  lightFromBehind();
  auto m = onQuad("Self-Illumin/Diffuse", Color(1, 0.5f, 0.25f, 1));
  auto glowing = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_NEAR(at(glowing, 32, 24, 0), 255, 3) << "full colour with no light on its face";
  EXPECT_NEAR(at(glowing, 32, 24, 1), 128, 4);
  expectMatchesReference("self_illumin_on", glowing, kWidth, kHeight);
  // A black illumination picture: no glow, the face is lit by the scene's ambient light
  // only (0.07 of full light unless the scene sets its own), as every lit surface is.
  m->setTexture("_GlowMask", Texture2D::solid(Color(0, 0, 0, 1)));
  auto dark = shot();
  EXPECT_NEAR(at(dark, 32, 24, 0), 255 * 0.07f, 4) << "the ambient light still shows it";
  expectMatchesReference("self_illumin_off", dark, kWidth, kHeight);
}

TEST_F(SurfacePictures, AdditiveSpritesAddUpAsSoftRoundDotsAndAreHiddenBehindSurfaces) {
  auto plain = shot();
  ParticleSystem* one = sprite("Sprite/Additive", Color(0.15f, 0.15f, 0.15f, 0.5f), {-0.45f, -0.3f, 1.5f});
  ParticleSystem* two = sprite("Sprite/Additive", Color(0.15f, 0.15f, 0.15f, 0.5f), {0.45f, -0.3f, 1.5f}, 0.6f, 2);
  ParticleSystem* hidden = sprite("Sprite/Additive", Color(0.5f, 0, 0, 0.5f), {0, 0, 3});
  auto lit = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  // Centres at x 32 -/+ 13 pixels, y 31 (the sprites lie 1.5 m ahead, 0.3 m down).
  const int left = at(lit, 19, 31), right = at(lit, 45, 31), ground = at(plain, 19, 31);
  EXPECT_GT(left, ground + 60) << "light is added over the dark ground";
  EXPECT_NEAR(right - ground, 2 * (left - ground), 12) << "two sprites in one place add up";
  EXPECT_LT(at(lit, 19 - 6, 31 - 6) - ground, (left - ground) / 3) << "round: the square's corner is dark";
  EXPECT_NEAR(at(lit, 32, 24, 1), 255, 2) << "the sprite behind the white quad is hidden";
  EXPECT_NEAR(at(lit, 32, 24, 2), 255, 2);
  expectMatchesReference("sprite_additive_on", lit, kWidth, kHeight);
  for (ParticleSystem* ps : {one, two, hidden}) ps->object().setActive(false);
  expectBackToPlain(plain, "sprite_additive_off");
}

TEST_F(SurfacePictures, AnAdditiveLineKeepsItsWholeLengthUnlikeAParticleOrAMeshQuad) {
  quad->setActive(false);
  SceneObject* o = engine.createObject("Laser");
  auto* line = o->addComponent<LineRenderer>();
  line->positions = {{-0.6f, -0.3f, 2}, {0.6f, -0.3f, 2}};
  line->setWidth(0.1f, 0.1f);
  auto m = Material::create(Shader::find(engine, "Sprite/Additive"));
  m->setColor("_TintColor", Color(0.25f, 0.1f, 0.1f, 0.5f));
  line->setSharedMaterial(m);
  auto p = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  const int y = 24 + int(0.3f / 2 / 0.577f * 24.0f + 0.5f);
  EXPECT_GT(at(p, 32, y), 100) << "the middle";
  EXPECT_NEAR(at(p, 32 - 11, y), at(p, 32, y), 3) << "near its end as bright as in the middle";
}

TEST_F(SurfacePictures, BlendedSpritesCoverWhatIsBehindNearestOnTopAndDepthTested) {
  auto plain = shot();
  // Two overlapping sprites left of the quad, the red one nearer; a blue one in front of
  // the quad and a green one behind it.
  ParticleSystem* nearRed = sprite("Sprite/Blended", Color(0.5f, 0, 0, 0.5f), {-0.5f, 0, 1.6f}, 0.5f);
  ParticleSystem* farBlue = sprite("Sprite/Blended", Color(0, 0, 0.5f, 0.5f), {-0.62f, 0, 1.9f}, 0.6f);
  ParticleSystem* front = sprite("Sprite/Blended", Color(0, 0, 0.5f, 0.5f), {0.1f, 0, 1.5f}, 0.3f);
  ParticleSystem* behind = sprite("Sprite/Blended", Color(0, 0.5f, 0, 0.5f), {-0.1f, 0, 3}, 0.8f);
  auto drawn = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  const int nx = 32 - int(0.5f / 1.6f / 0.577f * 24.0f);  // the red sprite's centre column
  EXPECT_GT(at(drawn, nx, 24, 0), 200) << "the nearer sprite is on top where they overlap";
  EXPECT_LT(at(drawn, nx, 24, 2), 60);
  const int fx = 32 + int(0.1f / 1.5f / 0.577f * 24.0f);
  EXPECT_GT(at(drawn, fx, 24, 2), 200) << "the sprite in front of the quad covers it";
  EXPECT_LT(at(drawn, fx, 24, 0), 60);
  EXPECT_NEAR(at(drawn, 28, 24, 0), 255, 3) << "the green sprite behind the quad does not show through";
  expectMatchesReference("sprite_blended_on", drawn, kWidth, kHeight);
  for (ParticleSystem* ps : {nearRed, farBlue, front, behind}) ps->object().setActive(false);
  expectBackToPlain(plain, "sprite_blended_off");
}

TEST_F(SurfacePictures, DissolveMidWayCutsWhereThePatternLiesAboveTheThresholdWithAGlowingEdge) {
  auto m = onQuad("Dissolve", Color(0.8f, 0.8f, 0.8f, 1));
  auto pattern = std::make_shared<Texture2D>(16, 1);
  for (int x = 0; x < 16; ++x) pattern->setPixel(x, 0, Color(float(x) / 15.0f, 0, 0, 1));
  pattern->filterMode = FilterMode::Point;
  m->setTexture("_DissolveTex", pattern);
  m->setColor("_DissolveEmissionColor", Color(1, 0.4f, 0, 1));
  m->setFloat("_DissolveEmissionThickness", -0.1f);
  m->setFloat("_DissolvePower", 0.65f);  // where every dissolve starts: nothing cut yet
  auto whole = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_NEAR(at(whole, 36, 24), at(whole, 28, 24), 3) << "untouched at the start";
  EXPECT_GT(at(whole, 36, 24), 150);
  expectMatchesReference("dissolve_off", whole, kWidth, kHeight);
  m->setFloat("_DissolvePower", 0.075f);  // half of the surface remains
  auto half = shot();
  EXPECT_GT(at(half, 27, 24), 150) << "the low half of the pattern stays";
  EXPECT_NEAR(at(half, 37, 24), at(half, 37, 10), 3) << "the high half is cut away: the background shows";
  int glowing = 0;
  for (int x = 26; x < 39; ++x) glowing += at(half, x, 24, 0) > 200 && at(half, x, 24, 2) < 60;
  EXPECT_GE(glowing, 1) << "the cut edge glows orange";
  expectMatchesReference("dissolve_half", half, kWidth, kHeight);
}

TEST_F(SurfacePictures, ADissolveEffectEatsTheShareOfTheSurfaceItsThresholdGives) {
  auto plain = shot();
  auto* ds = quad->addComponent<game::DS>();
  ds->dissolveShader = Shader::find(engine, "Dissolve");
  auto pattern = std::make_shared<Texture2D>(64, 1);
  for (int x = 0; x < 64; ++x) pattern->setPixel(x, 0, Color((float(x) + 0.5f) / 64.0f, 0, 0, 1));
  pattern->filterMode = FilterMode::Point;
  ds->dissolvePattern = pattern;
  ds->SS();
  for (int i = 0; i < 4 * 60; ++i) engine.runFrame(1.0f / 60);
  auto eaten = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  ASSERT_TRUE(ds->dissolving());
  // The pattern lands at a random offset, but a ramp repeated over the quad always leaves
  // the share of it that lies below the threshold's mark.
  const float remaining = std::clamp((game::DissolveCore::threshold(ds->progress()) + 0.5f) / 1.15f, 0.0f, 1.0f);
  int quadPixels = 0, standing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (at(plain, x, y) > 200) {
        ++quadPixels;
        standing += at(eaten, x, y) > 200;
      }
  ASSERT_GE(quadPixels, 100);
  EXPECT_LT(remaining, 0.8f);
  EXPECT_NEAR(float(standing) / float(quadPixels), remaining, 0.1f);
}

// A grey reflective floor 1 m below the camera with a red box standing on it.
struct ReflectionPictures : SurfacePictures {
  std::shared_ptr<Material> floorMaterial;
  SceneObject* floor = nullptr;
  void build() {
    quad->setActive(false);
    floor = createPrimitive(engine, PrimitiveKind::Plane);
    floor->setPosition({0, -1, 5});
    floorMaterial = Material::create(Shader::find(engine, "Reflective/Floor"));
    floorMaterial->setColor(kMainColor, Color(0.4f, 0.4f, 0.4f, 1));
    floor->getComponent<MeshRenderer>()->setSharedMaterial(floorMaterial);
    SceneObject* box = createPrimitive(engine, PrimitiveKind::Cube);
    box->setPosition({0, -0.6f, 4});
    box->setLocalScale({0.8f, 0.8f, 0.8f});
    auto red = Material::create(Shader::find(engine, "Surface/Unlit"));
    red->setMainTexture(Texture2D::solid(Color(1, 0, 0, 1)));
    box->getComponent<MeshRenderer>()->setSharedMaterial(red);
  }
  game::ReflectionFx* addReflection() {
    auto* fx = cam->addComponent<game::ReflectionFx>();
    fx->reflectiveObjects = {ObjectRef(floor)};
    fx->reflectiveMaterials = {floorMaterial};
    fx->reflectionMask = -1;
    return fx;
  }
  // Below the box on screen, where its mirror image lies on the floor.
  static int mirrorRed(const std::vector<unsigned char>& p) { return at(p, 32, 43, 0) - at(p, 32, 43, 1); }
};

TEST_F(ReflectionPictures, TheFloorMirrorsTheBoxInScreenSpaceAndWithoutItIsDrawnLit) {
  build();
  auto plain = shot();
  EXPECT_LT(mirrorRed(plain), 10) << "a grey floor without its reflection";
  EXPECT_GT(at(plain, 32, 43), 40) << "drawn lit, not black";
  auto* fx = addReflection();
  shot();
  auto mirrored = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_TRUE(fx->enabled());
  EXPECT_GT(mirrorRed(mirrored), 40) << "the red box shows in the floor below it";
  EXPECT_LT(std::abs(at(mirrored, 6, 43, 0) - at(mirrored, 6, 43, 1)), 10) << "beside it the floor stays grey";
  expectMatchesReference("reflection_on", mirrored, kWidth, kHeight);
  fx->setEnabled(false);  // the floor gets back its own (empty) picture
  expectBackToPlain(plain, "reflection_off");
}

TEST_F(ReflectionPictures, WithoutRenderTexturesTheReflectionSwitchesOffAndTheFloorIsDrawnLit) {
  build();
  auto plain = shot();
  renderer.caps().renderTextures = false;
  auto* fx = addReflection();
  shot();
  auto p = shot();
  EXPECT_FALSE(fx->enabled());
  EXPECT_EQ(differing(p, plain, 2), 0);
}

TEST_F(SurfacePictures, ChromaticDistortionPullsRedAndBlueApartAndOffLeavesThePicture) {
  auto plain = shot();
  auto* f = cam->addComponent<ChromaticDistortion>();
  f->amount = 0.08f;
  auto fringed = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  // Red is pulled outwards past both edges, blue inwards: red fringes outside, yellow ones
  // inside, never a blue one.
  int rightFringe = 0, leftFringe = 0, blueFringe = 0;
  for (int x = 36; x < 44; ++x) rightFringe = std::max(rightFringe, at(fringed, x, 24, 0) - at(fringed, x, 24, 2));
  for (int x = 20; x < 28; ++x) leftFringe = std::max(leftFringe, at(fringed, x, 24, 0) - at(fringed, x, 24, 2));
  for (int x = 0; x < 64; ++x) blueFringe = std::max(blueFringe, at(fringed, x, 24, 2) - at(fringed, x, 24, 0));
  EXPECT_GT(rightFringe, 80) << "red spills out past the quad's right edge";
  EXPECT_GT(leftFringe, 80) << "and past its left edge";
  EXPECT_LE(blueFringe, 2);
  EXPECT_NEAR(at(fringed, 32, 24, 1), 255, 2) << "the centre stays";
  expectMatchesReference("chromatic_distortion_on", fringed, kWidth, kHeight);
  f->setEnabled(false);
  expectBackToPlain(plain, "chromatic_distortion_off");
}

TEST_F(SurfacePictures, RadialBlurSmearsTheQuadOutwardsAndOffLeavesThePicture) {
  auto plain = shot();
  auto* f = cam->addComponent<RadialBlur>();
  f->strength = 0.8f;
  auto blurred = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_GT(at(blurred, 42, 24), at(plain, 42, 24) + 30) << "light smears away from the centre";
  EXPECT_NEAR(at(blurred, 32, 24), 255, 3) << "the centre stays sharp";
  expectMatchesReference("radial_blur_on", blurred, kWidth, kHeight);
  f->setEnabled(false);
  expectBackToPlain(plain, "radial_blur_off");
}

TEST_F(SurfacePictures, TheRenderImageChainRunsEveryFilterInComponentOrder) {
  auto* fringe = cam->addComponent<ChromaticDistortion>();
  fringe->amount = 0.08f;
  auto* blur = cam->addComponent<RadialBlur>();
  blur->setEnabled(false);
  auto fringeOnly = shot();
  blur->setEnabled(true);
  fringe->setEnabled(false);
  auto blurOnly = shot();
  fringe->setEnabled(true);
  auto both = shot();
  const CameraRender& last = renderer.frames().back();
  EXPECT_EQ(last.hooks, (std::vector<std::string>{"ChromaticDistortion", "RadialBlur"}));
  EXPECT_GT(differing(both, fringeOnly, 10), 40) << "the blur ran after the fringes";
  EXPECT_GT(differing(both, blurOnly, 10), 40) << "the fringes ran before the blur";
  expectMatchesReference("filter_chain", both, kWidth, kHeight);
}

TEST_F(SurfacePictures, WithoutImageEffectsOrShaderLevelTheFiltersPassThePictureOn) {
  auto plain = shot();
  auto* f = cam->addComponent<RadialBlur>();
  renderer.caps().imageEffects = false;
  EXPECT_EQ(differing(shot(), plain, 2), 0) << "no image effects: passed on untouched";
  renderer.caps().imageEffects = true;
  EXPECT_GT(differing(shot(), plain, 10), 40);
  f->material()->shader()->setSupported(false);  // as a device below the shader's level finds it
  EXPECT_EQ(differing(shot(), plain, 2), 0) << "an unsupported shader: passed on untouched";
}

TEST_F(SurfacePictures, AShaderTheDeviceCannotRunIsDrawnByThePlainProgram) {
  lightFromBehind();
  auto m = onQuad("Self-Illumin/Diffuse", Color(1, 0.5f, 0.25f, 1));
  auto glowing = shot();
  m->shader()->setSupported(false);
  auto plainly = shot();
  EXPECT_GT(at(plainly, 32, 24, 0), 40) << "still drawn";
  EXPECT_LT(at(plainly, 32, 24, 0), at(glowing, 32, 24, 0) - 40) << "but not through its own program";
  m->shader()->setSupported(true);
}

// A content folder whose shaders folder holds only a "Sprite/Additive" that does not
// compile: every other surface has no program at all.
std::string brokenShaders() {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("cogmarch_broken_shaders_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "shaders" / "Sprite");
    fs::create_directories(d / "shaders" / "Include");
    fs::copy_file(fs::path(COGMARCH_CONTENT_DIR) / "shaders" / "Include" / "Surface.glsli",
                  d / "shaders" / "Include" / "Surface.glsli");
    std::ofstream(d / "shaders" / "Sprite" / "Additive.glsl")
        << "#include \"Include/Surface.glsli\"\n#ifdef FRAGMENT\nvoid main() { outColor = undeclaredColour; }\n#endif\n";
    return d;
  }();
  return dir.string();
}

struct BrokenShaderPictures : SurfacePictures {
  BrokenShaderPictures() : SurfacePictures(brokenShaders()) {}
};

TEST_F(BrokenShaderPictures, AFailedProgramIsToldOnceAndSwitchedOffAndItsSpritesStillShow) {
  auto plain = shot();
  sprite("Sprite/Additive", Color(0.25f, 0.25f, 0.25f, 0.5f), {-0.45f, -0.3f, 1.5f});
  auto first = shot();
  auto second = shot();
  EXPECT_EQ(warningsNaming(logs, "Sprite/Additive"), 1) << "told once, with the shader's name";
  EXPECT_EQ(warningsNaming(logs, "undeclaredColour"), 1) << "and the compiler's message";
  EXPECT_FALSE(Shader::find(engine, "Sprite/Additive")->isSupported()) << "the effect gives up";
  EXPECT_GT(at(second, 19, 31), at(plain, 19, 31) + 40) << "drawn plainly instead, not lost";
  EXPECT_EQ(differing(first, second, 2), 0);
}

TEST_F(BrokenShaderPictures, SurfacesWithoutAProgramAreDrawnPlainlyWithoutAWord) {
  lightFromBehind();
  onQuad("Self-Illumin/Diffuse", Color(1, 0.5f, 0.25f, 1));
  auto p = shot();
  EXPECT_EQ(logs.count(LogLevel::Warning), 0);
  EXPECT_GT(at(p, 32, 24, 0), 40) << "the glowing quad is drawn, not black";
  EXPECT_TRUE(Shader::find(engine, "Self-Illumin/Diffuse")->isSupported());
}

}  // namespace
}  // namespace platform
