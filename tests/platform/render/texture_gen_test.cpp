// Generated surfaces: recipes and their errors, the same pixels from the same seed, edges
// that meet when tiled, normals that follow the height, one generation per recipe however
// many materials use it, and what a frame's records say about the textures it drew.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/texture_gen.h"
#include "platform/scene/scene_store.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Checks generated textures from the JSON recipe to the drawn frame. A description is parsed into
// a recipe, generateSurface turns that into albedo, height and normal pixels, and the asset store
// wraps the result as a texture with a normal map that materials pick up. The early tests call the
// parser and generator directly; the later ones go through an engine, most of them on the real
// content directory. Generated surfaces are cached beyond a single engine, so a test that counts
// generations has to clear that cache first. The kinds listed here drive the per-generator loops,
// and a kind left out is not covered by them.
const SurfaceKind kAllKinds[] = {SurfaceKind::Concrete, SurfaceKind::Plaster,   SurfaceKind::Rust,  SurfaceKind::Wood,
                                 SurfaceKind::Tiles,    SurfaceKind::Dirt,      SurfaceKind::Wallpaper,
                                 SurfaceKind::Blood,    SurfaceKind::Metal,     SurfaceKind::Grating, SurfaceKind::Planks};

// Goes through the parser, so fields not given here take the generator's own defaults. A failed
// parse is recorded but does not stop the caller, which then goes on with whatever the recipe
// holds.
TextureRecipe recipeOf(SurfaceKind kind, int size, int seed) {
  TextureRecipe r;
  std::string error;
  EXPECT_TRUE(parseTextureRecipe(Json{{"generator", surfaceKindName(kind)}, {"size", size}, {"seed", seed}}, r, error)) << error;
  return r;
}

// Each message is searched for as a substring, so a case may give only the start of a long text,
// such as the list of generator names, or leave out how 1e300 is printed. The cases sit just
// outside a limit or use a wrong type: columns 65 against a maximum of 64, for example. Misspelt
// fields like "sise" must be refused rather than ignored.
TEST(TextureRecipes, BadDescriptionsNameTheFieldAndWhatIsWrong) {
  struct Case {
    const char* desc;
    const char* message;
  };
  const Case cases[] = {
      {R"({"size": 64})", "generator: expected one of the generator names (concrete, plaster,"},
      {R"({"generator": 5})", "generator: expected one of"},
      {R"({"generator": "marble"})", "generator: unknown generator \"marble\" (concrete,"},
      {R"({"generator": "tiles", "size": 5000})", "size: expected a whole number from 4 to 1024, got 5000"},
      {R"({"generator": "tiles", "size": 2})", "size: expected a whole number from 4 to 1024, got 2"},
      {R"({"generator": "tiles", "size": 64.5})", "size: expected a whole number from 4 to 1024, got 64.5"},
      {R"({"generator": "tiles", "size": "big"})", "size: expected a whole number from 4 to 1024, got \"big\""},
      {R"({"generator": "tiles", "size": 1e300})", "size: expected a whole number"},
      {R"({"generator": "tiles", "seed": -1})", "seed: expected a whole number from 0 to 2147483647, got -1"},
      {R"({"generator": "wood", "scale": 0})", "scale: expected a number from 1 to 64, got 0"},
      {R"({"generator": "wood", "color": [1, 0]})", "color: expected 3 or 4 numbers from 0 to 1, got [1,0]"},
      {R"({"generator": "wood", "accent": [2, 0, 0]})", "accent: expected 3 or 4 numbers from 0 to 1"},
      {R"({"generator": "wood", "gap": "red"})", "gap: expected 3 or 4 numbers from 0 to 1, got \"red\""},
      {R"({"generator": "rust", "relief": 100})", "relief: expected a number from 0 to 8, got 100"},
      {R"({"generator": "rust", "grime": -0.1})", "grime: expected a number from 0 to 1, got -0.1"},
      {R"({"generator": "planks", "rows": 0})", "rows: expected a whole number from 1 to 64, got 0"},
      {R"({"generator": "planks", "columns": 65})", "columns: expected a whole number from 1 to 64, got 65"},
      {R"({"generator": "grating", "gapWidth": 0.9})", "gapWidth: expected a number from 0 to 0.5, got 0.9"},
      {R"({"generator": "grating", "sise": 64})", "unknown field \"sise\" for a generated texture"},
      {R"({"generator": "grating", "width": 64})", "unknown field \"width\""},
  };
  for (const Case& c : cases) {
    // A fresh recipe and error for each case, so no message left by an earlier one can satisfy the
    // search.
    TextureRecipe r;
    std::string error;
    EXPECT_FALSE(parseTextureRecipe(Json::parse(c.desc), r, error)) << c.desc;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.desc << "\n  gave: " << error << "\n  want: " << c.message;
  }
}

TEST(TextureRecipes, ADefaultComesFromTheGeneratorAndTheDescriptionOverridesIt) {
  TextureRecipe r;
  std::string error;
  ASSERT_TRUE(parseTextureRecipe(Json::parse(R"({"generator": "tiles"})"), r, error)) << error;
  EXPECT_EQ(r.kind, SurfaceKind::Tiles);
  EXPECT_EQ(r.size, 256);
  EXPECT_EQ(r.rows, 8);
  // The same recipe object is parsed into again, so size and rows must be overwritten, 256 to 32
  // and 8 to 3. "filter" belongs to the texture and not to the recipe, yet it must not be refused
  // as an unknown field.
  ASSERT_TRUE(parseTextureRecipe(Json::parse(R"({"generator": "tiles", "size": 32, "rows": 3, "scale": 2.6,
                                                 "color": [0.1, 0.2, 0.3], "filter": "Point"})"),
                                 r, error))
      << error;
  EXPECT_EQ(r.size, 32);
  EXPECT_EQ(r.rows, 3);
  EXPECT_FLOAT_EQ(r.scale, 3.0f);  // whole cells, so the picture tiles
  // Three numbers are enough for a colour; alpha is then filled in as 1.
  EXPECT_EQ(r.color, Color(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST(GeneratedSurfaces, TheSameSeedGivesTheSamePixelsAndAnotherSeedOthers) {
  for (SurfaceKind kind : kAllKinds) {
    SCOPED_TRACE(surfaceKindName(kind));
    GeneratedSurface a = generateSurface(recipeOf(kind, 32, 7));
    GeneratedSurface b = generateSurface(recipeOf(kind, 32, 7));
    GeneratedSurface c = generateSurface(recipeOf(kind, 32, 8));
    // Stops here on a wrong size, because the loop below indexes by this count.
    ASSERT_EQ(a.albedo.size(), 32u * 32u);
    EXPECT_EQ(a.albedo, b.albedo);
    EXPECT_EQ(a.normal, b.normal);
    size_t differing = 0;
    // Each comparison adds 0 or 1. At 32 x 32 there are 1024 pixels, so more than 512 must change
    // with the seed; a generator that only moved a few details would fail.
    for (size_t i = 0; i < a.albedo.size(); ++i) differing += glm::length(a.albedo[i] - c.albedo[i]) > 1e-4f;
    EXPECT_GT(differing, a.albedo.size() / 2);
    // Every pixel a colour, and not one flat colour.
    float lo = 1, hi = 0;
    for (const Color& p : a.albedo) {
      for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(p[k]) && p[k] >= 0.0f && p[k] <= 1.0f);
      lo = std::min(lo, p.r);
      hi = std::max(hi, p.r);
    }
    // The spread is taken from the red channel alone, starting from lo = 1 and hi = 0 so that the
    // first pixel sets both.
    EXPECT_GT(hi - lo, 0.03f);
  }
}

// Mean difference of neighbouring pixels across the seam (last column to the first, last
// row to the first) against the mean between neighbours inside.
TEST(GeneratedSurfaces, EdgesMeetWhenThePictureRepeats) {
  for (SurfaceKind kind : kAllKinds) {
    SCOPED_TRACE(surfaceKindName(kind));
    const int n = 64;
    GeneratedSurface s = generateSurface(recipeOf(kind, n, 3));
    // Heights are stored row by row, so pixel (x, y) is at y * n + x.
    auto h = [&](int x, int y) { return s.height[size_t(y) * n + size_t(x)]; };
    double inside = 0, seamX = 0, seamY = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x + 1 < n; ++x) inside += std::abs(h(x + 1, y) - h(x, y)) + std::abs(h(y, x + 1) - h(y, x));
    // Each pass of the inner loop adds one horizontal pair and, with the arguments swapped, one
    // vertical pair. For n = 64 that makes 2 * 64 * 63 = 8064 differences to average over.
    inside /= 2.0 * n * (n - 1);
    for (int i = 0; i < n; ++i) {
      seamX += std::abs(h(0, i) - h(n - 1, i));
      seamY += std::abs(h(i, 0) - h(i, n - 1));
    }
    seamX /= n;
    seamY /= n;
    // The seam may be up to 2.5 times as rough as the inside, since a groove or a plank edge can
    // fall right on it. The added 0.001 keeps an almost flat surface from failing on tiny
    // differences.
    EXPECT_LE(seamX, 2.5 * inside + 1e-3) << "left and right edges do not meet";
    EXPECT_LE(seamY, 2.5 * inside + 1e-3) << "top and bottom edges do not meet";
  }
}

TEST(GeneratedSurfaces, NormalsLeanAwayFromRisingHeightAndWrapAtTheEdges) {
  // A ramp rising along x by 0.1 a pixel, 4 x 3.
  std::vector<float> ramp;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ramp.push_back(0.1f * float(x));
  // The slope is half the difference between the two neighbours, times the strength. Inside the
  // ramp that is (0.2 / 2) * 2 = 0.2, and the normal leans the opposite way, giving (-0.2, 0, 1)
  // before it is normalised. Columns 1 and 2 are checked in this loop because their neighbours do
  // not wrap. For column 0 the sum is (0.1 - 0.3) / 2 * 2 = -0.2, so its x turns positive.
  std::vector<Vec3> n = normalsFromHeight(ramp, 4, 3, 2.0f);
  Vec3 expected = glm::normalize(Vec3(-0.2f, 0.0f, 1.0f));
  for (int y = 0; y < 3; ++y)
    for (int x : {1, 2}) {
      EXPECT_NEAR(n[size_t(y * 4 + x)].x, expected.x, 1e-5f);
      EXPECT_NEAR(n[size_t(y * 4 + x)].y, 0.0f, 1e-5f);
      EXPECT_NEAR(n[size_t(y * 4 + x)].z, expected.z, 1e-5f);
    }
  // At x = 0 the left neighbour is the last column (0.3): the ramp falls there.
  EXPECT_NEAR(n[0].x, glm::normalize(Vec3(0.2f, 0.0f, 1.0f)).x, 1e-5f);

  // A single raised pixel in a flat 5 x 5 field: its neighbours lean away from it.
  std::vector<float> bump(25, 0.0f);
  // Row 2, column 2, the centre of the field, which leaves a flat ring between the bump and the
  // wrapped edges.
  bump[2 * 5 + 2] = 1.0f;
  n = normalsFromHeight(bump, 5, 5, 1.0f);
  EXPECT_LT(n[2 * 5 + 1].x, 0.0f);  // left of it
  EXPECT_GT(n[2 * 5 + 3].x, 0.0f);  // right of it
  EXPECT_LT(n[1 * 5 + 2].y, 0.0f);  // the row before it
  EXPECT_GT(n[3 * 5 + 2].y, 0.0f);  // the row after it
  // Both pairs of neighbours are equal here, so the slopes cancel; a pixel's own height plays no
  // part in its normal.
  EXPECT_EQ(n[2 * 5 + 2], Vec3(0, 0, 1));  // the top itself is flat
  EXPECT_EQ(n[0], Vec3(0, 0, 1));
}

TEST(GeneratedSurfaces, TheNormalMapIsTheGeneratedHeightsNormals) {
  TextureRecipe r = recipeOf(SurfaceKind::Tiles, 64, 5);
  GeneratedSurface s = generateSurface(r);
  // The strength grows with the picture size: at 64 pixels it is relief * 8 * 64 / 256, or relief
  // * 2. A smaller picture has steeper steps from pixel to pixel, and the smaller factor makes up
  // for that. This formula has to stay in step with the one the generator uses.
  std::vector<Vec3> want = normalsFromHeight(s.height, 64, 64, r.relief * 8.0f * 64.0f / 256.0f);
  for (size_t i = 0; i < s.normal.size(); ++i) {
    // Normals are stored as colours from 0 to 1, so 0.5 stands for 0 and has to be expanded to -1
    // to 1. The tolerance of 0.00001 is finer than an 8-bit channel could hold, so the values must
    // be kept as floats. Alpha carries the height.
    Vec3 got = Vec3(s.normal[i]) * 2.0f - 1.0f;
    ASSERT_LT(glm::length(got - want[i]), 1e-5f) << "pixel " << i;
    ASSERT_FLOAT_EQ(s.normal[i].a, s.height[i]);
  }
  // Tiles have grooves, so some normals bend a good deal.
  int bent = 0;
  // A z below 0.9 means a tilt of more than about 26 degrees. Without this check, a surface with
  // no relief at all would pass the comparison above.
  for (const Vec3& v : want) bent += v.z < 0.9f;
  EXPECT_GT(bent, 64);
}

// Gives each test a new engine on the real content directory. The engine is declared before the
// renderer because members are initialised in that order and installRenderer needs a finished
// engine.
struct ContentEngine : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.contentDir = COGMARCH_CONTENT_DIR;
    return c;
  }()};
  Renderer& renderer = installRenderer(engine);
};

TEST_F(ContentEngine, EachRecipeIsGeneratedOnceHoweverManyMaterialsUseIt) {
  // Tests that ran earlier in the same process may already have generated the plaster recipe, and
  // then the count below would not rise. The count is compared as a difference from before, so its
  // starting value does not matter.
  clearSurfaceCache();
  const uint64_t before = surfaceGenerationCount();
  auto plaster = engine.assets().get<Material>("plaster");
  auto ceiling = engine.assets().get<Material>("ceiling");
  ASSERT_TRUE(plaster && ceiling);
  // Two materials naming one texture get the same texture object, not two equal ones.
  EXPECT_EQ(plaster->mainTexture(), ceiling->mainTexture());
  EXPECT_EQ(surfaceGenerationCount() - before, 1u);

  // The same recipe under another name, in another run, is not made again either.
  Json same = Json::parse(R"({"generator": "plaster", "size": 256, "seed": 23, "scale": 3, "color": [0.55, 0.53, 0.48],
                              "accent": [0.6, 0.58, 0.53], "gap": [0.2, 0.18, 0.16], "grime": 0.65})");
  std::string error;
  // The fields above must equal those of the plaster texture in the content directory; if that
  // file is changed, this copy has to follow or a second generation is counted. The new name gives
  // a new texture, so pixels are compared by content hash.
  auto copy = std::dynamic_pointer_cast<Texture2D>(engine.assets().load("texture", "plaster_again", same, error));
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(surfaceGenerationCount() - before, 1u);
  EXPECT_EQ(copy->contentHash(), std::static_pointer_cast<Texture2D>(plaster->mainTexture())->contentHash());
  // Seed 24 instead of 23 is the only change, and it is enough to make it a different recipe.
  same["seed"] = 24;
  ASSERT_TRUE(engine.assets().load("texture", "plaster_other", same, error)) << error;
  EXPECT_EQ(surfaceGenerationCount() - before, 2u);
}

TEST_F(ContentEngine, TheSharedMaterialsUseGeneratedTexturesWithReliefAndBoxMapping) {
  for (const char* name : {"concrete", "concrete_floor", "plaster", "rust", "wood", "tiles", "dirt", "wallpaper", "blood",
                           "metal", "ceiling", "gunmetal"}) {
    SCOPED_TRACE(name);
    auto m = engine.assets().get<Material>(name);
    ASSERT_TRUE(m);
    auto albedo = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    ASSERT_TRUE(albedo);
    EXPECT_EQ(albedo->width(), 256);
    // Asserted and not just expected, since the name check below dereferences it.
    ASSERT_TRUE(albedo->normalMap);
    // The material's normal map slot must hold the very map that belongs to its main texture, so
    // the relief lines up with the picture.
    EXPECT_EQ(m->texture(kNormalMapProperty), albedo->normalMap);
    EXPECT_EQ(albedo->normalMap->name(), albedo->name() + ".normal");
    EXPECT_EQ(albedo->filterMode, FilterMode::Trilinear);
    EXPECT_GT(m->getFloat(kTexelsPerMetreProperty), 0.0f);
  }
  // The footstep surfaces' textures are generated too; the decal stays a plain picture.
  for (const char* name : {"floor_concrete", "floor_grating", "floor_planks"})
    EXPECT_TRUE(engine.assets().get<Texture2D>(name)->normalMap) << name;
  auto hole = engine.assets().get<Texture2D>("bullet_hole");
  ASSERT_TRUE(hole);
  EXPECT_FALSE(hole->normalMap);
  EXPECT_EQ(hole->width(), 8);
}

TEST_F(ContentEngine, MaterialsNameNormalMapsAndBadBoxMappingIsRefused) {
  std::string error;
  // The map is asked for as "tiles.normal" before the test has requested "tiles" itself, so the
  // derived name must be enough to find it.
  auto m = std::dynamic_pointer_cast<Material>(engine.assets().load(
      "material", "reliefOnly",
      Json::parse(R"({"shader": "Surface/Lit", "textures": {"_NormalMap": "tiles.normal"}, "texelsPerMetre": 64})"), error));
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->texture(kNormalMapProperty), engine.assets().get<Texture2D>("tiles")->normalMap);
  EXPECT_FLOAT_EQ(m->getFloat(kTexelsPerMetreProperty), 64.0f);
  // An explicit normal map is kept when the main texture brings its own.
  m = std::dynamic_pointer_cast<Material>(engine.assets().load(
      "material", "mixed", Json::parse(R"({"shader": "Surface/Lit", "texture": "wood", "textures": {"_NormalMap": "tiles.normal"}})"),
      error));
  ASSERT_TRUE(m) << error;
  // Wood has a normal map of its own, which would otherwise fill this slot; the one named in the
  // description wins.
  EXPECT_EQ(m->texture(kNormalMapProperty), engine.assets().get<Texture2D>("tiles")->normalMap);

  for (const char* bad : {R"({"shader": "Surface/Lit", "texelsPerMetre": 0})", R"({"shader": "Surface/Lit", "texelsPerMetre": "many"})"}) {
    // Cleared on each pass so that the message searched for below comes from this load.
    error.clear();
    EXPECT_FALSE(engine.assets().load("material", "bad", Json::parse(bad), error)) << bad;
    EXPECT_NE(error.find("texelsPerMetre: expected a number above 0"), std::string::npos) << error;
  }
}

// Uses a small content directory of its own, with a bad recipe and a material that refers to it.
// The checks are all EXPECT, which carry on after a failure, so the directory is still removed at
// the end.
TEST(GeneratedTextureFiles, ABadRecipeIsReportedWithItsFileAndFieldAndTheMaterialSaysWhy) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time from sharing or
  // deleting each other's files.
  const fs::path dir = fs::temp_directory_path() / ("cogmarch_texture_gen_" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets" / "texture");
  fs::create_directories(dir / "assets" / "material");
  // Each stream is a temporary that closes at the end of its statement, so the contents are
  // written out before the engine looks for them.
  std::ofstream(dir / "assets" / "texture" / "huge.json") << R"({"generator": "concrete", "size": 99999})";
  std::ofstream(dir / "assets" / "material" / "wall.json") << R"({"shader": "Surface/Lit", "texture": "huge"})";
  EngineConfig c;
  c.contentDir = dir.string();
  Engine engine(c);
  installRenderer(engine);
  std::string error;
  EXPECT_FALSE(engine.assets().find("texture", "huge", &error));
  EXPECT_EQ(error, "assets/texture/huge.json: size: expected a whole number from 4 to 1024, got 99999");
  error.clear();
  EXPECT_FALSE(engine.assets().find("material", "wall", &error));
  // The material's error carries the whole chain: its own file, the slot that failed, and then the
  // texture file with the field that caused it. The plain "texture" key is reported as _MainTex,
  // the slot it fills.
  EXPECT_NE(error.find("assets/material/wall.json: _MainTex: unknown texture \"huge\""), std::string::npos) << error;
  EXPECT_NE(error.find("assets/texture/huge.json: size:"), std::string::npos) << error;
  fs::remove_all(dir);
}

TEST_F(ContentEngine, AFrameRecordsWhichTexturesItDrewWithSizesAndContentHashes) {
  SceneLoadReport report = engine.scenes().loadFromJson(Json::parse(R"({
    "settings": {"ambient": [0.1, 0.05, 0.02], "darkness": 9},
    "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "main": true}]},
      {"name": "Wall", "position": [0, 0, 4], "scale": [4, 3, 0.2], "components": [
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["tiles"]}]}
    ]})"),
                                                         "texture-records");
  ASSERT_TRUE(report.ok()) << report.errors.front();
  engine.runFrame(1.0f / 60);
  // One camera and one frame make one record.
  ASSERT_EQ(renderer.frames().size(), 1u);
  const CameraRender& r = renderer.frames()[0];
  // The scene gives three numbers for the ambient colour, and the missing alpha becomes 1.
  EXPECT_EQ(r.ambient, Color(0.1f, 0.05f, 0.02f, 1.0f));
  EXPECT_FLOAT_EQ(r.darkness, 9.0f);
  std::vector<TextureUse> uses = texturesDrawn(r);
  // One material on one object gives two records, since the normal map counts as a texture of its
  // own. The main texture comes first, and the checks below depend on that order.
  ASSERT_EQ(uses.size(), 2u);
  auto tiles = engine.assets().get<Texture2D>("tiles");
  EXPECT_EQ(uses[0].object, "Wall");
  EXPECT_EQ(uses[0].material, "tiles");
  EXPECT_EQ(uses[0].property, "_MainTex");
  EXPECT_EQ(uses[0].texture, "tiles");
  EXPECT_EQ(uses[0].width, 256);
  EXPECT_EQ(uses[0].height, 256);
  EXPECT_EQ(uses[0].hash, tiles->contentHash());
  EXPECT_EQ(uses[1].property, "_NormalMap");
  EXPECT_EQ(uses[1].texture, "tiles.normal");
  EXPECT_EQ(uses[1].hash, tiles->normalMap->contentHash());
  EXPECT_NE(uses[0].hash, uses[1].hash);

  // A changed pixel changes the hash; the same pixels give it back.
  const uint64_t hash = tiles->contentHash();
  // The old colour is kept so the last step can put back exactly the same pixel. The hash must
  // follow each write, so a stored value may not outlive setPixel.
  const Color was = tiles->pixel(3, 4);
  tiles->setPixel(3, 4, Color(1, 0, 1, 1));
  EXPECT_NE(tiles->contentHash(), hash);
  tiles->setPixel(3, 4, was);
  EXPECT_EQ(tiles->contentHash(), hash);
}

TEST(LitPrograms, TheCheapProgramIsForLitFastAndForShadersAboveTheDetailCap) {
  Engine engine;
  installRenderer(engine);
  struct Case {
    const char* shader;
    int cap;
    bool fast;
  };
  // The cap is the highest detail level allowed. Surface/Lit still draws in full at 200 but not at
  // 190, so its full program needs a level above 190 and no higher than 200. Surface/Lit Fast
  // takes the cheap program even with no cap.
  const Case cases[] = {
      {"Surface/Lit", kUnlimitedLOD, false}, {"Surface/Lit", 200, false},         {"Surface/Lit", 190, true},
      {"Surface/Lit Fast", kUnlimitedLOD, true}, {"Surface/Lit Fast", 100, true}, {"Self-Illumin/Diffuse", 100, true},
      {"Self-Illumin/Diffuse", 300, false},
  };
  for (const Case& c : cases) {
    auto s = Shader::find(engine, c.shader);
    ASSERT_TRUE(s) << c.shader;
    EXPECT_EQ(litDrawsFast(*s, c.cap), c.fast) << c.shader << " at " << c.cap;
  }
  auto lit = Shader::find(engine, "Surface/Lit");
  // Done after the table, because it changes the shader object itself. The table showed
  // Surface/Lit drawing in full without a cap, so only the 150 set here can turn the answer.
  lit->setMaximumLOD(150);  // a shader's own cap counts too
  EXPECT_TRUE(litDrawsFast(*lit, kUnlimitedLOD));
}

}  // namespace
}  // namespace platform
