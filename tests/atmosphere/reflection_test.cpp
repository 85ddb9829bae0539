// The planar floor reflection: the mirror and oblique projection matrices, which surface
// is chosen, the hidden camera and its texture, and the materials handed back.

#include "atmosphere/ReflectionFx.h"
#include "atmosphere_world.h"

namespace {

using namespace platform;
using namespace atmosphere_test;
using game::ReflectionFx;

// Checks the planar reflection in two stages: first the two matrix functions on their own, then
// the ReflectionFx component on a camera above a floor. The component picks a visible surface,
// draws the mirrored scene into the texture of a hidden camera and hands that texture to the
// reflective materials. Most tests run two frames before looking, because a surface must have been
// seen in one frame to be chosen in the next. Switching the component off returns the materials'
// earlier textures.
TEST(ReflectionMath, TheMirrorFlipsAcrossThePlaneAndTheObliqueNearPlaneIsThatPlane) {
  const Mat4 m = game::reflectionMatrix(Vec4(0, 1, 0, -1));  // the plane y = 1
  // The point is 2 above the plane y = 1, so it lands 2 below it: y goes from 3 to -1 while x and
  // z stay.
  const Vec3 r = Vec3(m * Vec4(1, 3, 2, 1));
  EXPECT_NEAR(glm::distance(r, Vec3(1, -1, 2)), 0.0f, 1e-5f);
  const Mat4 proj = glm::perspective(glm::radians(60.0f), 1.5f, 0.3f, 100.0f);
  const Vec4 plane(0, 0.6f, -0.8f, -2.0f);  // view space: n·x + d = 0
  const Mat4 oblique = game::obliqueProjection(proj, plane);
  struct Case { Vec3 at; float side; };  // side: + in front of the plane, - behind it
  // Put into the plane's equation, the three points give 0.72 + 1.28 - 2 = 0, then 1.8 + 4.8 - 2 =
  // 4.6, and -1.2 + 0.8 - 2 = -2.4.
  for (Case c : {Case{Vec3(0, 1.2f, -1.6f), 0}, Case{Vec3(0, 3, -6), 1}, Case{Vec3(0, -2, -1), -1}}) {
    // In clip space the near plane is where z equals -w. The comparisons for the other two points
    // avoid the division by w, which would turn the inequality round for a negative w.
    const Vec4 clip = oblique * Vec4(c.at, 1);
    const float dist = glm::dot(Vec3(plane), c.at) + plane.w;
    if (c.side == 0) {
      EXPECT_NEAR(dist, 0.0f, 1e-5f);
      EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f) << "on the plane means on the near plane";
    } else if (c.side > 0) {
      EXPECT_GT(dist, 0.0f);
      EXPECT_GT(clip.z, -clip.w) << "in front of the plane is drawn";
    } else {
      EXPECT_LT(dist, 0.0f);
      EXPECT_LT(clip.z, -clip.w) << "behind the plane is clipped";
    }
  }
}

struct ReflectionTest : AtmosphereWorld {
  ReflectionFx* fx = nullptr;
  std::shared_ptr<Material> floorMaterial;
  std::shared_ptr<Texture2D> own = Texture2D::solid(Color(0, 1, 0, 1));

  ReflectionTest() {
    cam->setPosition({0, 2, 0});
    floorMaterial = Material::create(Shader::find(engine, "Surface/Unlit"));
    // The material begins with a recognisable texture, so the tests can tell whether the
    // reflection replaced it and whether it was given back.
    floorMaterial->setTexture("_ReflectionTex", own);
    fx = cam->addComponent<ReflectionFx>();
    fx->reflectiveMaterials = {floorMaterial};
  }
  int created() const {
    int n = 0;
    // Compares the whole log line, so one hit stands for one camera made, and a camera rebuilt on
    // a later frame would raise the count.
    for (const auto& line : logs.lines()) n += line.text == "Cogmarch: created internal reflection camera Main CameraReflectionMain Camera";
    return n;
  }
  SceneObject* surface(const std::string& name, Vec3 at) {
    SceneObject* q = createPrimitive(engine, PrimitiveKind::Quad);
    q->setName(name);
    q->setPosition(at);
    // The order of these calls is the order of the list, which decides between surfaces at equal
    // distance.
    fx->reflectiveObjects.emplace_back(q);
    return q;
  }
};

TEST_F(ReflectionTest, TheNearestVisibleSurfaceIsMirroredTheFirstListedOnATie) {
  SceneObject* far = surface("Far", {0, 0, 8});
  SceneObject* left = surface("Left", {-1, 0, 4});
  SceneObject* right = surface("Right", {1, 0, 4});
  // From the camera at height 2 this is the nearest of the four, about 3.6 away against 4.6 for
  // Left and Right and 8.2 for Far. It must lose all the same, as it isn't in view.
  SceneObject* hidden = surface("Hidden", {0, 0, -3});  // behind the camera
  frame();  // the surfaces are seen once
  frame();
  EXPECT_EQ(fx->surface(), left);
  left->setActive(false);
  frame();
  frame();
  EXPECT_EQ(fx->surface(), right);
  (void)far;
  (void)hidden;
}

TEST_F(ReflectionTest, TheHiddenCameraIsMadeOnceWithHalfTheViewAndItsTextureGoesToTheMaterials) {
  surface("Floor", {0, 0, 4});
  frame();
  frame();
  Camera* mirror = fx->reflectionCamera();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->object().name(), "Main CameraReflectionMain Camera");
  EXPECT_EQ(created(), 1);
  EXPECT_FALSE(mirror->enabled()) << "it draws only on request";
  ASSERT_TRUE(mirror->targetTexture);
  // Half of a 1920 × 1080 view in each direction.
  EXPECT_EQ(mirror->targetTexture->width(), 960);
  EXPECT_EQ(mirror->targetTexture->height(), 540);
  EXPECT_EQ(mirror->targetTexture->format(), RenderTextureFormat::RGB565);
  EXPECT_EQ(floorMaterial->texture("_ReflectionTex"), mirror->targetTexture);
  EXPECT_FALSE(renderer.invertCulling()) << "the winding is restored";
  // Mirrored below the plane 0.07 above the floor, looking up as much as the camera looks down.
  EXPECT_NEAR(mirror->object().position().y, -2.0f + 0.14f, 1e-4f);
  bool drawn = false;
  // The texture records what was done to it. One scene drawing among the operations is enough,
  // wherever it stands in the list.
  for (const ImageOp& op : mirror->targetTexture->operations()) drawn |= op.kind == ImageOp::Kind::Scene;
  EXPECT_TRUE(drawn);
  frame();
  EXPECT_EQ(created(), 1);
}

TEST_F(ReflectionTest, HighQualityMakesThreeQuartersOfTheView) {
  surface("Floor", {0, 0, 4});
  // Called before the first frame, so the texture is made at this size from the start: three
  // quarters of 1920 × 1080.
  fx->HighQuality();
  frame();
  frame();
  ASSERT_NE(fx->reflectionCamera(), nullptr);
  EXPECT_EQ(fx->reflectionCamera()->targetTexture->width(), 1440);
  EXPECT_EQ(fx->reflectionCamera()->targetTexture->height(), 810);
}

TEST_F(ReflectionTest, WithNothingVisibleNothingIsDrawnAndSwitchingOffGivesTheTexturesBack) {
  SceneObject* floor = surface("Floor", {0, 0, 4});
  frame();
  frame();
  auto reflection = floorMaterial->texture("_ReflectionTex");
  ASSERT_NE(reflection, own);
  floor->setActive(false);
  // Two frames let the choice drop the floor that is now switched off. The count is taken after
  // that, so that a last drawing isn't mistaken for a continuing one.
  frame();
  frame();
  const size_t ops = fx->reflectionCamera()->targetTexture->operations().size();
  frame();
  EXPECT_EQ(fx->reflectionCamera()->targetTexture->operations().size(), ops);
  EXPECT_EQ(floorMaterial->texture("_ReflectionTex"), reflection) << "the last reflection stays";
  fx->setEnabled(false);
  // No frame runs in between: the textures are handed back in the act of switching off.
  EXPECT_EQ(floorMaterial->texture("_ReflectionTex"), own);
}

TEST_F(ReflectionTest, WithoutRenderTexturesItSwitchesOffAndTheMaterialsKeepTheirOwn) {
  // Set before the first frame, so the component meets the missing support before it has made a
  // camera or touched a material.
  renderer.caps().renderTextures = false;
  surface("Floor", {0, 0, 4});
  frame();
  frame();
  EXPECT_FALSE(fx->enabled());
  EXPECT_EQ(fx->reflectionCamera(), nullptr);
  EXPECT_EQ(floorMaterial->texture("_ReflectionTex"), own);
}

}  // namespace
