/*
 * Tests boxes and points against each other and against the six planes of a view, and builds the
 * matrices that define such a view. Boxes are kept as centre and half sizes, so overlap tests
 * compare distances per axis, while growing a box goes through its corners. Frustum::fromMatrix
 * takes the product of a projection and a view matrix and yields inward planes for culling. For
 * mirrors, planeReflection and cameraSpacePlane supply the reflected view and the clip plane that
 * obliqueNearPlane puts into a projection.
 */
#include "platform/render/view_math.h"

#include <algorithm>
#include <cmath>

namespace platform {

// A default Bounds is the single point at the origin, not an empty box, so growing one keeps the
// origin inside; start from the first point instead.
void Bounds::encapsulate(Vec3 p) { setMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::encapsulate(const Bounds& b) { setMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }

bool Bounds::contains(Vec3 p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::intersects(const Bounds& b) const {
  Vec3 d = glm::abs(center - b.center);
  Vec3 r = extents + b.extents;
  return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Vec3 Bounds::closestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }

Bounds transformBounds(const Bounds& local, const Mat4& m) {
  Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
  // Each world extent is the sum of the absolute projections of the local axes.
  glm::mat3 a(m);
  Vec3 e{0.0f};
  // A quarter turn about z with half sizes (1, 2, 3) gives (2, 1, 3); without the absolute values,
  // negative axis parts would shrink the box.
  for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * local.extents[col];
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

static Plane normalizedPlane(Vec4 v) {
  float l = glm::length(Vec3(v));
  if (l < 1e-12f) return Plane(Vec3(0, 1, 0), 0);
  return Plane(Vec3(v) / l, v.w / l);
}

Frustum Frustum::fromMatrix(const Mat4& m) {
  // Rows of the matrix; GLM stores columns, so row i is (m[0][i], m[1][i], m[2][i], m[3][i]).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside when -w <= x <= w in clip space, so w + x >= 0 is row 3 plus row 0, and w -
  // x >= 0 is the opposite side.
  f.planes[0] = normalizedPlane(r3 + r0);  // left
  f.planes[1] = normalizedPlane(r3 - r0);  // right
  f.planes[2] = normalizedPlane(r3 + r1);  // bottom
  f.planes[3] = normalizedPlane(r3 - r1);  // top
  f.planes[4] = normalizedPlane(r3 + r2);  // near
  f.planes[5] = normalizedPlane(r3 - r2);  // far
  return f;
}

bool Frustum::contains(Vec3 p) const {
  for (auto& pl : planes)
    if (pl.signedDistance(p) < 0) return false;
  return true;
}

bool Frustum::intersects(const Bounds& b) const {
  for (auto& pl : planes) {
    // The box's half width along the plane normal; only a box wholly behind one plane is rejected,
    // so one near a frustum corner may pass although it lies outside.
    float r = glm::dot(b.extents, glm::abs(pl.normal));
    if (pl.signedDistance(b.center) < -r) return false;
  }
  return true;
}

Mat4 perspectiveProjection(float fov, float aspect, float n, float f) {
  float t = std::tan(fov * 0.5f * kDeg2Rad);
  Mat4 p(0.0f);
  p[0][0] = 1.0f / (aspect * t);
  p[1][1] = 1.0f / t;
  p[2][2] = -(f + n) / (f - n);
  p[2][3] = -1.0f;
  p[3][2] = -(2.0f * f * n) / (f - n);
  return p;
}

Mat4 orthographicProjection(float l, float r, float b, float t, float n, float f) {
  Mat4 p(1.0f);
  p[0][0] = 2.0f / (r - l);
  p[1][1] = 2.0f / (t - b);
  p[2][2] = -2.0f / (f - n);
  p[3][0] = -(r + l) / (r - l);
  p[3][1] = -(t + b) / (t - b);
  p[3][2] = -(f + n) / (f - n);
  return p;
}

Mat4 viewMatrixFromPose(Vec3 position, Quat rotation) {
  Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
  return flipZ() * glm::inverse(pose);
}

Mat4 obliqueNearPlane(const Mat4& projection, Vec4 plane) {
  Vec4 q = glm::inverse(projection) * Vec4(signOrZero(plane.x), signOrZero(plane.y), 1.0f, 1.0f);
  float dot = glm::dot(plane, q);
  // Scaling makes the plane give 2 at the corner q, where the fourth row gives 1, so the new third
  // row gives 1 there: depth 1, the far end.
  Vec4 c = std::abs(dot) < 1e-20f ? plane : plane * (2.0f / dot);
  Mat4 m = projection;
  // Third row = c - fourth row.
  for (int col = 0; col < 4; ++col) m[col][2] = c[col] - m[col][3];
  return m;
}

// Moves a point by -2 times its signed distance along the normal: for the plane (0, 1, 0, -3), y =
// 5 becomes -5 + 6 = 1.
Mat4 planeReflection(Vec4 p) {
  Mat4 m(1.0f);
  // Column-major: m[col][row].
  m[0][0] = 1.0f - 2.0f * p.x * p.x;
  m[1][0] = -2.0f * p.x * p.y;
  m[2][0] = -2.0f * p.x * p.z;
  m[3][0] = -2.0f * p.w * p.x;
  m[0][1] = -2.0f * p.y * p.x;
  m[1][1] = 1.0f - 2.0f * p.y * p.y;
  m[2][1] = -2.0f * p.y * p.z;
  m[3][1] = -2.0f * p.w * p.y;
  m[0][2] = -2.0f * p.z * p.x;
  m[1][2] = -2.0f * p.z * p.y;
  m[2][2] = 1.0f - 2.0f * p.z * p.z;
  m[3][2] = -2.0f * p.w * p.z;
  return m;
}

Vec4 cameraSpacePlane(const Mat4& worldToCamera, Vec3 point, Vec3 normal, float side, float offset) {
  Vec3 offsetPos = point + normal * offset;
  Vec3 cpos = Vec3(worldToCamera * Vec4(offsetPos, 1.0f));
  Vec3 cnormal = glm::normalize(Vec3(worldToCamera * Vec4(normal, 0.0f))) * side;
  return Vec4(cnormal, -glm::dot(cpos, cnormal));
}

}  // namespace platform
