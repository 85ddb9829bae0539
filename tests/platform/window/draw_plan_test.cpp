// What the OpenGL back end decides before drawing: how materials blend and light, the
// steps that rebuild an image from the frame's records, particle order, line ribbons, and
// where the bitmap font puts its glyphs.

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/packages/camera_filters.h"
#include "platform/render/render.h"
#include "platform/window/bitmap_font.h"
#include "platform/window/draw_plan.h"

namespace platform {
namespace {

using detail::BlendMode;
using detail::ImageStep;

// ---- materials -----------------------------------------------------------------------------

TEST(SurfaceLook, BlendAndLightingFollowTheShaderAndPass) {
  Engine engine;
  // Comes before the shader lookups below, which find shaders by name through the engine.
  installRenderer(engine);
  // One row per shader and pass: how the surface must blend and whether light acts on it.
  struct Case {
    const char* shader;
    std::optional<DrawPass> pass;  // empty: the shader's
    BlendMode blend;
    bool lit;
  } cases[] = {
      {"Surface/Lit", {}, BlendMode::Opaque, true},
      {"Surface/Unlit", {}, BlendMode::Opaque, false},
      {"Self-Illumin/Diffuse", {}, BlendMode::Opaque, true},
      {"Transparent/Diffuse", {}, BlendMode::AlphaBlend, true},
      {"Surface/Cutout", {}, BlendMode::Cutout, true},
      {"Sprite/Additive", {}, BlendMode::Additive, false},
      {"Sprite/Blended", {}, BlendMode::AlphaBlend, false},
      {"Text/Glyphs", {}, BlendMode::AlphaBlend, false},
      {"Surface/Lit", DrawPass::Blended, BlendMode::AlphaBlend, true},  // a material moved to the blended pass
      {"Surface/Lit", DrawPass::Overlay, BlendMode::AlphaBlend, true},
      {"Surface/Lit", DrawPass::Cutout, BlendMode::Cutout, true},
      {"Surface/Lit", DrawPass::Background, BlendMode::Opaque, true},
  };
  for (const Case& c : cases) {
    auto m = Material::create(Shader::find(engine, c.shader));
    // Without an override the material keeps the pass its shader gives it, and drawPass() below
    // returns that one.
    if (c.pass) m->setDrawPass(*c.pass);
    // The pass is handed over beside the snapshot and can change the blending alone: Surface/Lit
    // moved to Overlay becomes AlphaBlend but stays lit.
    auto look = detail::surfaceLook(m->snapshot(), m->drawPass());
    // The shader and pass go into the message because all rows share this one line.
    EXPECT_EQ(look.blend, c.blend) << c.shader << " " << int(m->drawPass());
    EXPECT_EQ(look.lit, c.lit) << c.shader << " " << int(m->drawPass());
  }
}

TEST(SurfaceLook, ColoursTexturesAndCutOffComeFromTheMaterial) {
  Engine engine;
  installRenderer(engine);
  auto diffuse = Material::create(Shader::find(engine, "Surface/Lit"));
  diffuse->setColor(Color(0.2f, 0.4f, 0.6f, 1));
  // Named and kept in a variable so that the look can be checked to hold this very texture and not
  // merely an equal one.
  auto grain = Texture2D::solid(Color(0.5f), 4, 4, "grain");
  diffuse->setMainTexture(grain);
  diffuse->setMainTextureScale(Vec2(2, 3));
  diffuse->setMainTextureOffset(Vec2(0.25f, 0.5f));
  auto look = detail::surfaceLook(diffuse->snapshot(), diffuse->drawPass());
  EXPECT_EQ(look.color, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(look.texture, grain);
  EXPECT_EQ(look.uvScale, Vec2(2, 3));
  EXPECT_EQ(look.uvOffset, Vec2(0.25f, 0.5f));

  // A tint's neutral value is grey: 0.5 shows the texture as it is.
  auto glow = Material::create(Shader::find(engine, "Sprite/Additive"));
  // The untouched tint is 0.5 in each channel and is doubled, which gives white.
  EXPECT_EQ(detail::surfaceLook(glow->snapshot(), glow->drawPass()).color, Color(1.0f));
  glow->setColor("_TintColor", Color(0.25f, 0.5f, 1, 0.5f));
  // Doubling gives 0.5, 1, 2 and, for alpha, 1. The 2 is clamped to 1.
  EXPECT_EQ(detail::surfaceLook(glow->snapshot(), glow->drawPass()).color, Color(0.5f, 1, 1, 1));

  auto cutout = Material::create(Shader::find(engine, "Surface/Cutout"));
  // 0.5 is the cut-off when the material sets none. The float property set below replaces it.
  EXPECT_FLOAT_EQ(detail::surfaceLook(cutout->snapshot(), cutout->drawPass()).cutoff, 0.5f);
  cutout->setFloat(kAlphaCutProperty, 0.8f);
  EXPECT_FLOAT_EQ(detail::surfaceLook(cutout->snapshot(), cutout->drawPass()).cutoff, 0.8f);

  // An empty snapshot stands for a surface without a material: it must come out opaque, white and
  // untextured.
  auto none = detail::surfaceLook(MaterialSnapshot{}, DrawPass::Opaque);
  EXPECT_EQ(none.blend, BlendMode::Opaque);
  EXPECT_EQ(none.color, Color(1.0f));
  EXPECT_FALSE(none.texture);
}

// ---- replaying an image ----------------------------------------------------------------------

struct PlanFixture : ::testing::Test {
  // Width and height differ, so an area computed with the two swapped would show. Halves come to
  // 100 and 50. Planning only reads the frame's records, so these tests need no OpenGL context.
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 200;
    c.screenHeight = 100;
    return c;
  }()};
  Renderer& renderer = installRenderer(engine);

  // A camera with its clear behaviour and its place on the screen given outright. The rect is in
  // fractions of the screen and covers all of it by default.
  Camera* camera(const std::string& name, float depth, CameraClearFlags clear, Color bg, Rect rect = {0, 0, 1, 1}) {
    auto* c = engine.createObject(name)->addComponent<Camera>();
    c->depth = depth;
    c->clearFlags = clear;
    c->backgroundColor = bg;
    c->rect = rect;
    return c;
  }
  // Plans the screen from the last frame's records, so a frame must have run first. Call it again
  // after each frame, since the scene indices in the steps refer to that frame's list.
  std::vector<ImageStep> screenPlan() {
    return detail::planImage(renderer.screen().operations(), renderer.frames(), 200, 100, "");
  }
  // For Scene steps only: their sceneIndex picks the camera's record from the frame.
  std::string cameraOf(const ImageStep& s) { return renderer.frames()[s.sceneIndex].cameraName; }
};

TEST_F(PlanFixture, APartialCameraClearKeepsTheCamerasDrawnBeforeIt) {
  camera("Main", 0, CameraClearFlags::SolidColor, Color(0, 0, 1, 1));
  camera("Mirror", 1, CameraClearFlags::SolidColor, Color(1, 0, 0, 1), Rect{0.5f, 0.5f, 0.5f, 0.5f});
  engine.runFrame(1.0f / 60);

  auto steps = screenPlan();
  // Each camera gives a clear followed by its scene, in depth order.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, ImageStep::Kind::Clear);
  EXPECT_EQ(steps[0].color, Color(0, 0, 1, 1));
  EXPECT_EQ(steps[0].area, (Rect{0, 0, 200, 100}));
  EXPECT_EQ(steps[1].kind, ImageStep::Kind::Scene);
  EXPECT_EQ(cameraOf(steps[1]), "Main");
  EXPECT_EQ(steps[2].kind, ImageStep::Kind::Clear);
  // The rect times the screen size: 0.5 * 200 = 100 and 0.5 * 100 = 50. A clear of the full 200 x
  // 100 here would wipe out what Main drew.
  EXPECT_EQ(steps[2].area, (Rect{100, 50, 100, 50}));
  EXPECT_EQ(steps[3].kind, ImageStep::Kind::Scene);
  EXPECT_EQ(cameraOf(steps[3]), "Mirror");
  EXPECT_EQ(steps[3].area, (Rect{100, 50, 100, 50}));
}

TEST_F(PlanFixture, CamerasDrawingIntoTexturesAreNotRedrawnOnTheScreen) {
  // The second round repeats the check with an unnamed texture, which must not be confused with
  // the screen.
  for (const char* name : {"Monitor", ""}) {  // named or not, a texture is not the screen
    auto monitor = std::make_shared<RenderTexture>(32, 32);
    monitor->setName(name);
    // Depth -1 draws it before the others, so the frame's records also hold a scene that does not
    // belong to the screen.
    Camera* security = camera("Security", -1, CameraClearFlags::SolidColor, Color(0, 1, 0, 1));
    security->targetTexture = monitor;
    Camera* main = camera("Main", 0, CameraClearFlags::SolidColor, Color(0, 0, 1, 1));
    Camera* mirror = camera("Mirror", 1, CameraClearFlags::SolidColor, Color(1, 0, 0, 1), Rect{0.5f, 0.5f, 0.5f, 0.5f});
    engine.runFrame(1.0f / 60);
    std::vector<std::string> scenes;
    // Collects the scenes in plan order, so the comparison below catches a wrong order as well as
    // an extra camera.
    for (const ImageStep& s : screenPlan())
      if (s.kind == ImageStep::Kind::Scene) scenes.push_back(cameraOf(s));
    EXPECT_EQ(scenes, (std::vector<std::string>{"Main", "Mirror"})) << "texture named \"" << name << "\"";
    // Removed at once, so the next round's frame holds only its own three cameras.
    for (Camera* c : {security, main, mirror}) engine.destroyNow(&c->object());
  }
}

TEST_F(PlanFixture, ClearFlagsDecideWhatEachCameraClears) {
  camera("Main", 0, CameraClearFlags::Skybox, Color(0, 1, 0, 1));
  camera("Overlay", 1, CameraClearFlags::Depth, Color(1, 0, 0, 1), Rect{0, 0, 0.5f, 1});
  camera("Keep", 2, CameraClearFlags::Nothing, Color(1, 1, 0, 1));
  engine.runFrame(1.0f / 60);

  auto steps = screenPlan();
  // Clear and scene for Main, clear and scene for Overlay, and a scene alone for Keep.
  ASSERT_EQ(steps.size(), 5u);
  // With the Skybox flag the plan still clears colour as well as depth, and uses the camera's
  // background colour.
  EXPECT_TRUE(steps[0].clearColor && steps[0].clearDepth);
  EXPECT_EQ(steps[0].color, Color(0, 1, 0, 1));
  EXPECT_EQ(cameraOf(steps[1]), "Main");
  EXPECT_EQ(steps[2].kind, ImageStep::Kind::Clear);
  // Colour is kept so that Main stays visible behind, while the cleared depth lets Overlay draw
  // over Main's nearer surfaces.
  EXPECT_FALSE(steps[2].clearColor);
  EXPECT_TRUE(steps[2].clearDepth);
  // Only the camera's own part: 0.5 * 200 = 100 wide and the full 100 high.
  EXPECT_EQ(steps[2].area, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(cameraOf(steps[3]), "Overlay");
  EXPECT_EQ(steps[4].kind, ImageStep::Kind::Scene);  // no clear at all
  EXPECT_EQ(cameraOf(steps[4]), "Keep");
}

TEST_F(PlanFixture, AHookChainEndsInAFullImageDrawOfAWholeTemporary) {
  Camera* main = camera("Main", 0, CameraClearFlags::SolidColor, Color(0, 0, 1, 1), Rect{0, 0, 0.5f, 1});
  // With an image hook the camera draws into a temporary texture first, and the hook's result is
  // what goes to the screen.
  main->object().addComponent<RadialBlur>();
  engine.runFrame(1.0f / 60);

  auto steps = screenPlan();
  // The camera's own clear and scene are recorded in the temporary, so the screen's plan is left
  // with the copy alone.
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(steps[0].kind, ImageStep::Kind::Blit);
  // The operation refers to its source weakly. The lock fails if the texture is gone, and
  // otherwise keeps it alive for the checks below.
  auto source = steps[0].op->source.lock();
  ASSERT_TRUE(source);
  auto* temp = dynamic_cast<const RenderTexture*>(source.get());
  ASSERT_TRUE(temp);
  // As wide as the camera's part of the screen: 0.5 * 200 = 100.
  EXPECT_EQ(temp->width(), 100);
  // In the temporary the camera fills the whole image, not its rect on the screen.
  auto inner = detail::planImage(temp->operations(), renderer.frames(), temp->width(), temp->height(), temp->name());
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].area, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(inner[1].kind, ImageStep::Kind::Scene);
  EXPECT_EQ(inner[1].area, (Rect{0, 0, 100, 100}));
}

TEST_F(PlanFixture, ScenesOfEarlierFramesAreLeftOut) {
  auto monitor = std::make_shared<RenderTexture>(32, 32);
  monitor->setName("Monitor");
  Camera* security = camera("Security", -1, CameraClearFlags::SolidColor, Color(0, 1, 0, 1));
  security->targetTexture = monitor;
  // A second camera keeps the renderer busy in the next frame, when Security no longer draws.
  camera("Main", 0, CameraClearFlags::SolidColor, Color(0.0f));
  engine.runFrame(1.0f / 60);
  const int64_t first = engine.time().frameCount;
  // The scene was recorded in this very frame, so nothing in the texture is older than it.
  EXPECT_FALSE(detail::holdsOlderScene(monitor->operations(), first));
  // With a frame number given, the plan takes only scenes of that frame. Here that is the clear
  // and the scene.
  ASSERT_EQ(detail::planImage(monitor->operations(), renderer.frames(), 32, 32, "Monitor", first).size(), 2u);

  security->setEnabled(false);  // the picture stays, its camera's record does not
  engine.runFrame(1.0f / 60);
  const int64_t second = engine.time().frameCount;
  // The texture still holds the operations of the first frame. True means they can no longer be
  // replayed in full from the current records.
  EXPECT_TRUE(detail::holdsOlderScene(monitor->operations(), second));
  auto steps = detail::planImage(monitor->operations(), renderer.frames(), 32, 32, "Monitor", second);
  // The scene's index refers to the first frame's list, and in the new list the same index may
  // belong to another camera. Dropping the scene avoids drawing Main's view into the monitor.
  ASSERT_EQ(steps.size(), 1u);
  // A clear needs no record from the frame, so it is still planned, at the texture's full 32 x 32.
  EXPECT_EQ(steps[0].kind, ImageStep::Kind::Clear);
  EXPECT_EQ(steps[0].area, (Rect{0, 0, 32, 32}));
}

TEST_F(PlanFixture, EmptyQuadsAndMissingScenesAreLeftOut) {
  std::vector<ImageOp> ops(3);
  ops[0].kind = ImageOp::Kind::Scene;
  // The list of frames passed below is empty, so any index is out of range. The scene must be
  // skipped without being looked up.
  ops[0].sceneIndex = 7;  // no such render
  // Has no vertices and so gives no step.
  ops[1].kind = ImageOp::Kind::Quads;
  ops[2].kind = ImageOp::Kind::Quads;
  // Four vertices make one quad, the only operation here with something to draw.
  ops[2].vertices.resize(4);
  auto steps = detail::planImage(ops, {}, 64, 64, "target");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, ImageStep::Kind::Quads);
  // The step points into the list it was planned from and holds no copy, so that list must outlive
  // the steps.
  EXPECT_EQ(steps[0].op, &ops[2]);
}

// ---- particles and lines ---------------------------------------------------------------------

TEST(BackToFront, FarthestFirstAndTiesKeepTheirOrder) {
  // The distances from the origin are 1, 5, 5, 3 and 3. They are true distances and not depths
  // along an axis, so the point behind ties with the one in front and keeps its later place.
  std::vector<Vec3> p = {{0, 0, 1}, {0, 0, 5}, {0, 0, -5}, {3, 0, 0}, {0, 0, 3}};
  // The result holds indices into the input, not the points themselves.
  EXPECT_EQ(detail::backToFront(p, Vec3(0.0f)), (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_TRUE(detail::backToFront({}, Vec3(0.0f)).empty());
}

TEST(Ribbon, WidthsLengthAndFacing) {
  // Looks along z at a line that runs along x, so the strip has to spread along y.
  const Vec3 eye(0, 0, -10);
  // Two segments of length 1 and 3 along x.
  auto r = detail::buildRibbon({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, 2.0f, 0.0f, eye);
  // Two triangles, that is six vertices, for each of the two segments.
  ASSERT_EQ(r.size(), 12u);
  // Segment one: a0 b0 a1 a1 b0 b1.
  EXPECT_FLOAT_EQ(glm::length(r[2].position - r[0].position), 2.0f);  // start width
  // The line is 4 long and this point lies 1 along it, so the width has fallen from 2 to 2 * (1 -
  // 0.25) = 1.5.
  EXPECT_FLOAT_EQ(glm::length(r[5].position - r[1].position), 1.5f);  // a quarter along
  // Follows the length and not the number of points: 1 / 4 = 0.25, where counting points would
  // give 0.5.
  EXPECT_FLOAT_EQ(r[1].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(r[11].uv.x, 1.0f);
  // The last segment's two end corners meet in one point because the end width is 0.
  EXPECT_NEAR(glm::length(r[11].position - r[10].position), 0.0f, 1e-6f);  // end width 0
  // uv.y tells the two edges of the strip apart: 0 on one and 1 on the other.
  EXPECT_FLOAT_EQ(r[0].uv.y, 0.0f);
  EXPECT_FLOAT_EQ(r[2].uv.y, 1.0f);
  // Across the line and across the view: the strip faces the eye.
  Vec3 side = r[2].position - r[0].position;
  // A zero dot product means a right angle. Being at right angles to both x and z leaves only y
  // for the width.
  EXPECT_NEAR(glm::dot(side, Vec3(1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(side, Vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST(Ribbon, DegenerateLinesGiveNothingOrStayFinite) {
  // No points, one point and two equal points all have no length, so there is no direction to
  // build a strip along.
  EXPECT_TRUE(detail::buildRibbon({}, 1, 1, Vec3(0.0f)).empty());
  EXPECT_TRUE(detail::buildRibbon({{1, 1, 1}}, 1, 1, Vec3(0.0f)).empty());
  EXPECT_TRUE(detail::buildRibbon({{1, 1, 1}, {1, 1, 1}}, 1, 1, Vec3(0.0f)).empty());
  // Seen straight down its length.
  auto r = detail::buildRibbon({{0, 0, 0}, {0, 0, 5}}, 1, 1, Vec3(0, 0, -3));
  // The eye lies on the line's own axis, so the line and the view are parallel and their cross
  // product is zero. Normalising that would give NaN, so some other sideways direction has to be
  // used.
  ASSERT_EQ(r.size(), 6u);
  for (auto& v : r) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << v.position.x;
  // Whichever direction is used, the strip must still have its full width.
  EXPECT_FLOAT_EQ(glm::length(r[2].position - r[0].position), 1.0f);
}

// ---- the bitmap font ---------------------------------------------------------------------------

TEST(BitmapFont, EachCharacterTakesOneCellAndInkStaysInside) {
  std::vector<detail::GlyphQuad> a;
  // The cell starts at (10, 20) and is 8 x 16, so the ink must stay within x 10 to 18 and y 20 to
  // 36.
  detail::appendLineQuads("A", Vec2(10, 20), Vec2(8, 16), a);
  // Without this check an empty result would pass the loop below.
  ASSERT_FALSE(a.empty());
  for (auto& q : a)
    for (auto& c : q.corners) {
      EXPECT_GE(c.x, 10.0f);
      EXPECT_LE(c.x, 18.0f);
      EXPECT_GE(c.y, 20.0f);
      EXPECT_LE(c.y, 36.0f);
    }
  // " A": the space draws nothing and pushes the A one cell right.
  std::vector<detail::GlyphQuad> spaced;
  detail::appendLineQuads(" A", Vec2(10, 20), Vec2(8, 16), spaced);
  // Equal counts show that the space added no quads, so the two lists can be compared one by one.
  ASSERT_EQ(spaced.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Moved by the cell width of 8, and the next line checks that the height is unchanged.
    EXPECT_NEAR(spaced[i].corners[0].x, a[i].corners[0].x + 8, 1e-4f);
    EXPECT_NEAR(spaced[i].corners[0].y, a[i].corners[0].y, 1e-4f);
  }
}

TEST(BitmapFont, MultiByteCharactersCountOnceAndShowAsAQuestionMark) {
  // The é takes two bytes in UTF-8, so the text has six bytes but five characters. In such
  // literals a hex escape runs on through any hex digits after it, which the l here is not.
  EXPECT_EQ(detail::characterCount("h\xc3\xa9llo"), 5);  // "héllo"
  std::vector<detail::GlyphQuad> accented, question;
  detail::appendLineQuads("\xc3\xa9", Vec2(0.0f), Vec2(6, 12), accented);
  detail::appendLineQuads("?", Vec2(0.0f), Vec2(6, 12), question);
  // The accented letter is drawn with as many quads as a question mark.
  ASSERT_EQ(accented.size(), question.size());
  std::vector<detail::GlyphQuad> after;
  detail::appendLineQuads("\xc3\xa9?", Vec2(0.0f), Vec2(6, 12), after);
  // The last quad belongs to the real question mark, which must sit one 6 px cell along. Counting
  // the é by its bytes would put it at 12.
  EXPECT_NEAR(after.back().corners[0].x, question.back().corners[0].x + 6, 1e-4f);
}

}  // namespace
}  // namespace platform
