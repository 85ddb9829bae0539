#pragma once
// Pure maths of views: bounding boxes, planes, frusta, projections, the oblique near plane
// and the plane reflection.
//
// View space is the OpenGL one: the camera sits at the origin and looks along -z, x right,
// y up. A camera's object looks along +z of the left-handed world, so the view matrix is
// the inverse of its pose followed by a flip of z. Clip depth runs -1 (near) .. 1 (far).

#include <array>

#include "platform/core/math.h"

namespace platform {

// An axis-aligned box: centre and half sizes (extents), in metres.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Bounds() = default;
  Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  static Bounds fromMinMax(Vec3 mn, Vec3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void setMinMax(Vec3 mn, Vec3 mx) { *this = fromMinMax(mn, mx); }
  void encapsulate(Vec3 p);
  void encapsulate(const Bounds& b);
  void expand(float amount) { extents += Vec3(amount * 0.5f); }  // grows the size by amount
  bool contains(Vec3 p) const;  // faces count as inside
  bool intersects(const Bounds& b) const;
  Vec3 closestPoint(Vec3 p) const;
  bool operator==(const Bounds&) const = default;
};

// The box that holds `local` after the affine transform `m` (rotation, scale, translation).
Bounds transformBounds(const Bounds& local, const Mat4& m);

// A plane n . p + d = 0 with a unit normal; points with a positive distance are in front.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;

  Plane() = default;
  Plane(Vec3 n, float d) : normal(n), distance(d) {}
  Plane(Vec3 n, Vec3 point) : normal(glm::normalize(n)), distance(-glm::dot(glm::normalize(n), point)) {}
  float signedDistance(Vec3 p) const { return glm::dot(normal, p) + distance; }
  Vec4 asVec4() const { return {normal, distance}; }
};

// Six planes facing inwards: left, right, bottom, top, near, far.
struct Frustum {
  std::array<Plane, 6> planes;

  // From a projection x view matrix in the OpenGL clip convention.
  static Frustum fromMatrix(const Mat4& projectionTimesView);
  bool contains(Vec3 p) const;
  // Conservative: true when the box may touch the frustum (used for culling).
  bool intersects(const Bounds& b) const;
};

// Perspective projection: vertical field of view in degrees, aspect = width / height,
// near and far plane distances > 0. OpenGL clip convention.
Mat4 perspectiveProjection(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
// Orthographic projection onto the box left..right, bottom..top, -near..-far in view space.
Mat4 orthographicProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// World-to-view matrix of a camera at `position` with `rotation` (its forward is +z).
Mat4 viewMatrixFromPose(Vec3 position, Quat rotation);
// The flip between the camera object's local space (+z forward) and view space (-z).
inline Mat4 flipZ() { return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)); }

// Replaces the near plane of `projection` by `clipPlane` (a, b, c, d in view space,
// pointing away from what must be clipped), keeping the far plane's reach. The published
// oblique near-plane technique, for clip depth -1..1.
Mat4 obliqueNearPlane(const Mat4& projection, Vec4 clipPlane);

// The mirror in the plane (a, b, c, d) with a unit normal (a, b, c).
Mat4 planeReflection(Vec4 plane);

// A clip plane in a camera's view space from a world point and normal; `side` flips it.
Vec4 cameraSpacePlane(const Mat4& worldToCamera, Vec3 point, Vec3 normal, float side = 1.0f, float offset = 0.0f);

// The sign with 0 for 0 (the oblique formula needs it).
inline float signOrZero(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace platform
