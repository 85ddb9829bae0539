#pragma once
// Exact tests on the three collider shapes, placed in the world. Queries and trigger
// overlaps run these on the broadphase's candidates instead of Bullet's general convex
// algorithms: a box, a sphere and a capsule each have a closed form that costs a few dozen
// flops, where the general path costs about a microsecond per candidate.

#include <cstdint>

#include <glm/gtx/norm.hpp>

#include "platform/core/math.h"

namespace platform::detail {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape in world space, scale already applied.
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0.0f};
  Vec3 axes[3] = {kRight, kUp, kForward};  // box: its unit axes
  Vec3 halfExtents{0.0f};                  // box
  float radius = 0.0f;                     // sphere, capsule
  Vec3 axis{0.0f, 1.0f, 0.0f};             // capsule: unit direction of its segment
  float halfLength = 0.0f;                 // capsule: the segment is center ± axis * halfLength
  Vec3 aabbMin{0.0f}, aabbMax{0.0f};

  void updateAabb();
  Vec3 segmentA() const { return center - axis * halfLength; }
  Vec3 segmentB() const { return center + axis * halfLength; }
};

WorldShape makeBox(Vec3 center, Quat rotation, Vec3 halfExtents);
WorldShape makeSphere(Vec3 center, float radius);
WorldShape makeCapsule(Vec3 center, Vec3 axis, float radius, float halfLength);

bool containsPoint(const WorldShape& s, Vec3 p);  // the surface counts as inside
Vec3 closestPoint(const WorldShape& s, Vec3 p);   // p itself when inside

// Ray with a unit direction. A ray that starts inside the shape does not hit it. On a hit,
// `t` is the distance along the ray and `normal` the outward surface normal.
bool raycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t, Vec3& normal);

bool overlapsSphere(const WorldShape& s, Vec3 center, float radius);  // touching counts
bool overlapsAabb(const WorldShape& s, Vec3 mn, Vec3 mx);             // conservative only for capsules
bool overlaps(const WorldShape& a, const WorldShape& b);               // touching counts

// A sphere of `radius` swept from `origin` along the unit `dir`. A shape the sphere already
// touches at the start is not reported. `point` is the contact on the shape's surface,
// `normal` points from the shape towards the sphere's centre at contact.
bool sphereCastShape(const WorldShape& s, Vec3 origin, float radius, Vec3 dir, float maxDistance, float& t,
                     Vec3& point, Vec3& normal);

// Closest points of two segments; returns the squared distance.
float segmentSegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);
Vec3 closestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace platform::detail
