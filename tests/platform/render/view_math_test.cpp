// Projections, frusta, the oblique near plane and the plane reflection.

#include <gtest/gtest.h>

#include "platform/render/view_math.h"

namespace platform {
namespace {

Vec3 project(const Mat4& m, Vec3 p) {
  Vec4 c = m * Vec4(p, 1.0f);
  return Vec3(c) / c.w;
}

TEST(Projection, ViewSpaceLooksDownMinusZWithClipDepthMinusOneToOne) {
  Mat4 p = perspectiveProjection(60, 16.0f / 9.0f, 0.3f, 1000);
  EXPECT_NEAR(project(p, {0, 0, -0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(project(p, {0, 0, -1000}).z, 1.0f, 1e-4f);
  // The top edge of a 60-degree view at 10 m is 10 tan 30 up.
  float top = 10 * std::tan(30 * kDeg2Rad);
  EXPECT_NEAR(project(p, {0, top, -10}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(project(p, {top * 16.0f / 9.0f, 0, -10}).x, 1.0f, 1e-4f);

  Mat4 o = orthographicProjection(0, 1, 0, 1, -100, 100);
  EXPECT_NEAR(project(o, {0, 0, 0}).x, -1.0f, 1e-6f);
  EXPECT_NEAR(project(o, {1, 1, 0}).y, 1.0f, 1e-6f);
  // The immediate-quad set-up passes z 0..3 (corner numbers) inside the depth range.
  EXPECT_LT(std::abs(project(o, {0, 0, 3}).z), 1.0f);
}

TEST(Projection, ViewMatrixTurnsTheObjectsForwardIntoMinusZ) {
  Quat yaw90 = quatFromEuler({0, 90, 0});  // forward becomes +x
  Mat4 v = viewMatrixFromPose({1, 2, 3}, yaw90);
  Vec3 ahead = Vec3(v * Vec4(Vec3(1, 2, 3) + Vec3(5, 0, 0), 1.0f));
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  EXPECT_NEAR(ahead.z, -5, 1e-5f);
  Vec3 above = Vec3(v * Vec4(1, 4, 3, 1));
  EXPECT_NEAR(above.y, 2, 1e-5f);
}

TEST(Frustum, BoxesInsideTouchingAndOutside) {
  Mat4 vp = perspectiveProjection(60, 1, 1, 100) * viewMatrixFromPose({0, 0, 0}, identityQuat());
  Frustum f = Frustum::fromMatrix(vp);
  struct Case {
    const char* what;
    Bounds box;
    bool touches;
  };
  const Case cases[] = {
      {"straight ahead", Bounds({0, 0, 10}, Vec3(1)), true},
      {"behind the camera", Bounds({0, 0, -10}, Vec3(1)), false},
      {"beyond the far plane", Bounds({0, 0, 150}, Vec3(1)), false},
      {"far to the side", Bounds({50, 0, 10}, Vec3(1)), false},
      {"straddling the left edge", Bounds({-10 * std::tan(30 * kDeg2Rad), 0, 10}, Vec3(1)), true},
      {"wrapping the camera", Bounds({0, 0, 0}, Vec3(5)), true},
      {"between camera and near plane", Bounds({0, 0, 0.3f}, Vec3(0.2f)), false},
  };
  for (auto& c : cases) EXPECT_EQ(f.intersects(c.box), c.touches) << c.what;
  EXPECT_TRUE(f.contains({0, 0, 50}));
  EXPECT_FALSE(f.contains({0, 0, -1}));
}

TEST(Frustum, TransformedBoundsHoldTheRotatedBox) {
  Bounds unit(Vec3(0), Vec3(2, 2, 2));
  Mat4 m = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(quatFromEuler({0, 45, 0})) *
           glm::scale(Mat4(1), Vec3(1, 3, 1));
  Bounds b = transformBounds(unit, m);
  EXPECT_NEAR(b.center.x, 10, 1e-5f);
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(b.extents.y, 3, 1e-5f);
}

TEST(ObliqueNearPlane, PointsOnTheClipPlaneLandOnTheNearDepthAndBelowItAreClipped) {
  Mat4 proj = perspectiveProjection(60, 1.5f, 0.3f, 500);
  // A camera 2 m above a floor at y = 0, looking down 30 degrees.
  Mat4 view = viewMatrixFromPose({0, 2, 0}, quatFromEuler({30, 0, 0}));
  Vec4 clip = cameraSpacePlane(view, {0, 0, 0}, {0, 1, 0});
  Mat4 oblique = obliqueNearPlane(proj, clip);
  Mat4 vp = oblique * view;
  for (Vec3 onFloor : {Vec3(0, 0, 5), Vec3(1, 0, 8), Vec3(-2, 0, 20)})
    EXPECT_NEAR(project(vp, onFloor).z, -1.0f, 1e-3f) << onFloor.z;
  // Above the floor is inside the depth range, below it is in front of the near plane.
  EXPECT_GT(project(vp, {0, 0.5f, 6}).z, -1.0f);
  EXPECT_LT(project(vp, {0, -0.5f, 6}).z, -1.0f);
  // Screen positions are untouched: only the third row changes.
  Vec3 a = project(proj * view, {1, 1, 7}), b = project(vp, {1, 1, 7});
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(PlaneReflection, MirrorsPointsAndIsItsOwnInverse) {
  Plane floor({0, 1, 0}, Vec3(0, 1, 0));  // y = 1
  Mat4 r = planeReflection(floor.asVec4());
  Vec3 p = Vec3(r * Vec4(3, 4, 5, 1));
  EXPECT_NEAR(p.x, 3, 1e-6f);
  EXPECT_NEAR(p.y, -2, 1e-6f);
  EXPECT_NEAR(p.z, 5, 1e-6f);
  Mat4 twice = r * r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(twice[c][row], c == row ? 1.0f : 0.0f, 1e-6f);
  // A tilted plane: the reflected point is as far on the other side.
  Plane tilted(glm::normalize(Vec3(1, 1, 0)), Vec3(0));
  Vec3 q(2, 0, 0);
  Vec3 m = Vec3(planeReflection(tilted.asVec4()) * Vec4(q, 1));
  EXPECT_NEAR(tilted.signedDistance(m), -tilted.signedDistance(q), 1e-5f);
}

TEST(Bounds, EncapsulateContainsAndClosestPoint) {
  Bounds b({0, 0, 0}, Vec3(0));
  b.encapsulate({1, 2, 3});
  b.encapsulate({-1, 0, 0});
  EXPECT_EQ(b.min(), Vec3(-1, 0, 0));
  EXPECT_EQ(b.max(), Vec3(1, 2, 3));
  EXPECT_TRUE(b.contains({1, 2, 3}));
  EXPECT_FALSE(b.contains({1, 2, 3.1f}));
  EXPECT_EQ(b.closestPoint({5, 1, -4}), Vec3(1, 1, 0));
  EXPECT_TRUE(b.intersects(Bounds({2, 2, 3}, Vec3(2))));
  EXPECT_FALSE(b.intersects(Bounds({3, 2, 3}, Vec3(2))));
}

}  // namespace
}  // namespace platform
