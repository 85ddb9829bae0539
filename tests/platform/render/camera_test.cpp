// Cameras: projections, screen / viewport / world conversions, overrides, the main camera.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

// Compares each component on its own against eps, so a failure shows which axis is off; what names
// the check.
void expectNear(Vec3 a, Vec3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraFixture : ::testing::Test {
  // The lambda fills in the configuration before the engine member is constructed from it. The
  // pixel numbers in the tests below rest on this 800 x 600 screen.
  Engine engine{[] {
    EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }()};
  // Must stay declared after engine, because members are initialised in order of declaration and
  // this one needs the finished engine.
  Renderer& renderer = installRenderer(engine);

  Camera* camera(const std::string& name, Vec3 pos = Vec3(0), Vec3 euler = Vec3(0)) {
    SceneObject* o = engine.createObject(name);
    o->setPosition(pos);
    o->setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
};

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTripForEveryKindOfCamera) {
  struct Setup {
    const char* what;
    Vec3 pos, euler;
    bool ortho;
    Rect rect;
    float fov;
  };
  const Setup setups[] = {
      {"default at the origin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}, 60},
      {"turned and raised", {3, 2, -5}, {20, 135, 0}, false, {0, 0, 1, 1}, 60},
      {"rolled and narrow", {-1, 0, 4}, {-10, 30, 45}, false, {0, 0, 1, 1}, 25},
      {"right half of the screen", {0, 1, 0}, {0, -60, 0}, false, {0.5f, 0, 0.5f, 1}, 70},
      {"orthographic", {0, 10, 0}, {90, 0, 0}, true, {0, 0, 1, 1}, 60},
  };
  // Each entry is pixel x, pixel y and depth: the centre, two opposite corners and a point close
  // to the camera. For the camera on the right half, pixel 0 lies outside its rectangle and must
  // still convert both ways.
  const Vec3 pixels[] = {{400, 300, 12}, {0, 0, 1}, {799, 599, 250}, {620, 80, 0.5f}};
  for (auto& s : setups) {
    SCOPED_TRACE(s.what);
    Camera* cam = camera(s.what, s.pos, s.euler);
    cam->orthographic = s.ortho;
    cam->rect = s.rect;
    cam->fieldOfView = s.fov;
    for (Vec3 p : pixels) {
      Vec3 world = cam->screenToWorldPoint(p);
      // The tolerance grows with depth, since rounding errors do too: 0.002 up to depth 1, but 0.5
      // at depth 250.
      expectNear(cam->worldToScreenPoint(world), p, 2e-3f * std::max(1.0f, p.z), "screen -> world -> screen");
      // The depth is the distance along the camera's forward axis.
      EXPECT_NEAR(glm::dot(world - s.pos, cam->object().forward()), p.z, 1e-3f * std::max(1.0f, p.z));
      // The ray through the pixel passes through the world point.
      Ray r = cam->screenPointToRay(Vec2(p));
      // With a direction of unit length this is the distance along the ray to the point nearest to
      // world, so the next check measures how far the ray misses it.
      float along = glm::dot(world - r.origin, r.direction);
      expectNear(r.point(along), world, 2e-3f * std::max(1.0f, p.z), "ray through the pixel");
    }
    cam->object().setActive(false);
  }
}

TEST_F(CameraFixture, RaysStartOnTheNearPlaneAndTheCentreRayIsForward) {
  // A turn of 90 degrees about y points forward along +x, so the near plane moves the ray's origin
  // in x only.
  Camera* cam = camera("cam", {1, 2, 3}, {0, 90, 0});
  Ray r = cam->screenPointToRay({400, 300});
  expectNear(r.direction, Vec3(1, 0, 0), 1e-5f, "centre ray");
  expectNear(r.origin, Vec3(1 + cam->nearClipPlane, 2, 3), 1e-4f, "origin on the near plane");
  // Bottom-left pixels point left and down (pixel origin at the bottom left, y up).
  Ray bl = cam->screenPointToRay({0, 0});
  EXPECT_LT(bl.direction.y, 0);
  EXPECT_GT(bl.direction.z, 0);  // left of +x forward is +z in the left-handed world
  // The viewport form agrees.
  expectNear(cam->viewportPointToRay({0, 0}).direction, bl.direction, 1e-5f, "viewport ray");
}

TEST_F(CameraFixture, WorldToScreenGivesPixelsAndTheDepthInFront) {
  Camera* cam = camera("cam");
  Vec3 s = cam->worldToScreenPoint({0, 0, 12});
  expectNear(s, Vec3(400, 300, 12), 1e-3f, "straight ahead");
  Vec3 behind = cam->worldToScreenPoint({0, 0, -5});
  EXPECT_LT(behind.z, 0);  // behind the camera reads as negative depth
  Vec3 v = cam->worldToViewportPoint({0, 0, 12});
  expectNear(v, Vec3(0.5f, 0.5f, 12), 1e-5f, "viewport");
  // Twelve metres ahead of the screen centre, as a thrower places its projectile.
  expectNear(cam->screenToWorldPoint({400, 300, 12}), Vec3(0, 0, 12), 1e-4f, "screen to world");
}

TEST_F(CameraFixture, PixelSizeAndAspectFollowTheScreenTheRectAndTheTarget) {
  Camera* cam = camera("cam");
  EXPECT_EQ(cam->pixelWidth(), 800);
  EXPECT_EQ(cam->pixelHeight(), 600);
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
  // Fractions of the 800 x 600 screen: x 0.25 * 800 = 200, y 0.5 * 600 = 300, width 400 and height
  // 300.
  cam->rect = {0.25f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(cam->pixelRect(), (Rect{200, 300, 400, 300}));
  // Starting at 0.5 with width 1 would reach 1.5; only the part up to 1 counts, which is half of
  // 800.
  cam->rect = {0.5f, 0, 1, 1};  // clipped to the target
  EXPECT_EQ(cam->pixelWidth(), 400);
  cam->rect = {0, 0, 1, 1};
  engine.module<Device>()->setResolution(1280, 720, true, 60);
  EXPECT_EQ(cam->pixelWidth(), 1280);
  // A target texture takes the place of the screen, so size and aspect now come from 256 x 128, an
  // aspect of 2.
  cam->targetTexture = std::make_shared<RenderTexture>(256, 128, 24);
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  cam->setAspect(1.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  // Goes back to the aspect computed from the current target, not to a value remembered from
  // before setAspect.
  cam->resetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraFixture, MatrixOverridesHoldUntilReset) {
  Camera* cam = camera("cam", {0, 1, 0});
  Mat4 view = cam->worldToCameraMatrix();
  // Flipping y gives a matrix that no position and rotation of the object could produce, so it can
  // only come back from the override.
  Mat4 mirrored = view * glm::scale(Mat4(1), Vec3(1, -1, 1));
  cam->setWorldToCameraMatrix(mirrored);
  cam->object().setPosition({5, 5, 5});  // moving no longer changes the view
  EXPECT_EQ(cam->worldToCameraMatrix(), mirrored);
  cam->resetWorldToCameraMatrix();
  // The object now stands at (5, 5, 5), so the view computed from it differs from the one saved at
  // (0, 1, 0).
  EXPECT_NE(cam->worldToCameraMatrix(), view);  // follows the moved object again

  Mat4 custom = perspectiveProjection(10, 1, 1, 2);
  cam->setProjectionMatrix(custom);
  // Has no effect while the override holds, but the value is kept: after the reset the projection
  // is computed with 90 degrees.
  cam->fieldOfView = 90;
  EXPECT_EQ(cam->projectionMatrix(), custom);
  cam->resetProjectionMatrix();
  EXPECT_EQ(cam->projectionMatrix(), perspectiveProjection(90, cam->aspect(), cam->nearClipPlane, cam->farClipPlane));
}

TEST_F(CameraFixture, MainCameraIsTheFirstActiveEnabledCameraMarkedMain) {
  EXPECT_EQ(Camera::main(engine), nullptr);  // no camera at all
  Camera* plain = camera("plain");
  EXPECT_EQ(Camera::main(engine), nullptr);  // none marked: an unmarked camera is never main
  SceneObject* rig = engine.createObject("rig");
  Camera* first = rig->addComponent<Camera>();
  Camera* second = camera("second");
  // Created after second, yet earlier in scene order because it is a child of rig. The order is
  // rig, eye, second, which separates scene order from creation order.
  Camera* nested = engine.createObject("eye", rig)->addComponent<Camera>();
  first->isMain = second->isMain = nested->isMain = true;
  // Drawing order does not decide: the earliest in scene order wins.
  first->depth = 5;
  // If depth decided, second at -5 would win over first at 5. The unmarked plain camera has the
  // lowest depth of all and still must not be chosen.
  second->depth = -5;
  plain->depth = -10;

  struct Step {
    const char* what;
    std::function<void()> change;
    Camera* expected;
  };
  // The steps build on one another, so their order matters. After the third, for example, first is
  // enabled but unmarked; that is why marking it in the fifth is enough to make it main again.
  const std::vector<Step> steps = {
      {"the first marked in scene order", [] {}, first},
      {"a disabled one is skipped", [&] { first->setEnabled(false); }, nested},
      {"a child comes before a later root", [&] { first->setEnabled(true); first->isMain = false; }, nested},
      {"an inactive one is skipped", [&] { nested->object().setActive(false); }, second},
      {"marking an earlier one takes over", [&] { first->isMain = true; }, first},
      {"an inactive parent hides both", [&] { rig->setActive(false); }, second},
      {"none left marked and active", [&] { second->object().setActive(false); }, nullptr},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(Camera::main(engine), s.expected) << s.what;
  }
}

TEST_F(CameraFixture, AMarkedCameraInATemplateIsNotMainButItsCopyIs) {
  Camera* source = camera("source");
  source->isMain = true;
  SceneObject* stored = engine.makeTemplate(source->object());
  // With the source gone, the marked camera stored in the template is the only one left, so a null
  // result shows that templates are passed over.
  engine.destroyNow(&source->object());
  EXPECT_EQ(Camera::main(engine), nullptr);
  // The copy is never marked here; it has the flag from the template.
  SceneObject* copy = engine.spawn(*stored);
  EXPECT_EQ(Camera::main(engine), copy->getComponent<Camera>());
}

TEST_F(CameraFixture, AllCamerasComeInDepthOrder) {
  Camera* a = camera("a");
  Camera* b = camera("b");
  Camera* c = camera("c");
  a->depth = 1;
  b->depth = -1;
  c->depth = 1;
  Camera* off = camera("off");
  off->setEnabled(false);
  // b comes first with depth -1. a and c share depth 1 and keep the order in which they were made,
  // and the disabled camera is left out.
  EXPECT_EQ(Camera::all(engine), (std::vector<Camera*>{b, a, c}));
}

}  // namespace
}  // namespace platform
