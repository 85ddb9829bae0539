/*
 * Builds world-space boxes, spheres and capsules and answers point, ray, overlap and sphere-sweep
 * tests on them. The make functions normalise their input and cache an AABB; the tests then switch
 * on the shape kind and hand over to the helpers at the top. Box tests move the input into the
 * box's own frame, where the box is centred and axis-aligned, and rotate results back. Sphere
 * sweeps become rays against a shape grown by the sphere's radius. Pair overlaps reject on the
 * cached AABBs first, so those must match the other fields.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

constexpr float kParallel = 1e-12f;

// Projecting on the axes undoes the rotation only because they are unit length and perpendicular.
// Lengths are preserved, so a ray's t is the same in both frames.
Vec3 toLocal(const WorldShape& s, Vec3 p) {
  Vec3 d = p - s.center;
  return {glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
}

Vec3 dirToLocal(const WorldShape& s, Vec3 d) {
  return {glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
}

Vec3 toWorldDir(const WorldShape& s, Vec3 l) { return s.axes[0] * l.x + s.axes[1] * l.y + s.axes[2] * l.z; }

// Ray against a box centred at the origin with half sizes h (all local). Entry only: a ray
// starting inside reports nothing. `axis` is the entry face's axis, `side` its sign.
bool rayLocalBox(Vec3 o, Vec3 d, Vec3 h, float maxT, float& t, int& axis, float& side) {
  // Slab method: the ray is inside the box where its three per-axis intervals overlap. With h =
  // (1, 1, 1), a ray from (-3, 0, 0) along +x gets the interval 2 to 4 on x, so it enters at t = 2
  // through the face with side -1.
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  int enter = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    // A start exactly on the surface also counts as inside and gives no hit.
    if (std::abs(o[i]) > h[i]) inside = false;
    // A ray parallel to this slab never crosses its planes, so it either misses outright or the
    // axis sets no limit. This also avoids dividing by zero.
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      enter = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // For a start outside, a negative tmin means the box lies behind the ray.
  if (inside || enter < 0 || tmin < 0.0f || tmin > maxT) return false;
  t = tmin;
  axis = enter;
  side = d[enter] > 0 ? -1.0f : 1.0f;
  return true;
}

// Ray from outside against a sphere.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT, float& t) {
  // Solves |m + t*d| = r for the nearer root; the leading coefficient is 1 only because d is unit
  // length. From 5 units away, aimed at the centre of a sphere of radius 2: b = -5, cc = 21, disc
  // = 4, hit = 3.
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0.0f) return false;  // starts inside
  if (b > 0.0f) return false;    // pointing away
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  float hit = -b - std::sqrt(disc);
  if (hit < 0.0f) hit = 0.0f;
  if (hit > maxT) return false;
  t = hit;
  return true;
}

// Ray from outside against a capsule (segment a..b, radius r).
bool rayCapsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float r, float maxT, float& t, Vec3& normal) {
  Vec3 ab = b - a;
  float len = glm::length(ab);
  // A segment this short has no usable axis, so the capsule is treated as a sphere.
  if (len < 1e-7f) {
    if (!raySphere(o, d, a, r, maxT, t)) return false;
    normal = glm::normalize(o + d * t - a);
    return true;
  }
  Vec3 axis = ab / len;
  if (glm::length2(o - closestPointOnSegment(a, b, o)) <= r * r) return false;  // starts inside
  float best = std::numeric_limits<float>::infinity();
  Vec3 bestN(0.0f);
  // Side of the cylinder.
  Vec3 m = o - a;
  // Dropping the parts along the axis turns the side test into a 2D ray against a circle, with the
  // quadratic qa*t² + 2*qb*t + qc = 0.
  Vec3 dp = d - axis * glm::dot(d, axis);
  Vec3 mp = m - axis * glm::dot(m, axis);
  float qa = glm::dot(dp, dp);
  float qc = glm::dot(mp, mp) - r * r;
  // A ray parallel to the axis cannot cross the side. One that starts within the endless cylinder,
  // yet outside the capsule, can only enter through a cap.
  if (qa > kParallel && qc > 0.0f) {
    float qb = glm::dot(mp, dp);
    float disc = qb * qb - qa * qc;
    if (disc >= 0.0f) {
      float th = (-qb - std::sqrt(disc)) / qa;
      if (th >= 0.0f && th <= maxT) {
        float h = glm::dot(m + d * th, axis);
        // The quadratic describes an endless cylinder; hits beyond either end of the segment are
        // left to the caps.
        if (h >= 0.0f && h <= len) {
          best = th;
          Vec3 p = o + d * th;
          bestN = glm::normalize(p - (a + axis * h));
        }
      }
    }
  }
  // End caps.
  float tc;
  // Each cap is tested as a whole sphere, and the nearest entry wins. Limiting the range to best
  // skips caps that lie behind a hit already found.
  if (raySphere(o, d, a, r, std::min(maxT, best), tc) && tc < best) {
    best = tc;
    bestN = glm::normalize(o + d * tc - a);
  }
  if (raySphere(o, d, b, r, std::min(maxT, best), tc) && tc < best) {
    best = tc;
    bestN = glm::normalize(o + d * tc - b);
  }
  if (!(best <= maxT)) return false;
  t = best;
  normal = bestN;
  return true;
}

float boxDistanceSqLocal(Vec3 p, Vec3 h) {
  // Per axis, the excess beyond the half size, and 0 within it. For h = (1, 1, 1) the point (4, 5,
  // 0) gives (3, 4, 0), so 25.
  Vec3 q = glm::max(glm::abs(p) - h, Vec3(0.0f));
  return glm::dot(q, q);
}

// Squared distance from the segment p..q (box-local) to the box: the distance to a convex
// set is convex along a line, so a golden-section search finds the minimum.
float segmentBoxDistanceSqLocal(Vec3 p, Vec3 q, Vec3 h) {
  Vec3 d = q - p;
  // A segment crossing the box has distance 0; the slab test finds that exactly.
  {
    // Starting the interval at 0 to 1 restricts the slab test to the segment itself rather than
    // its whole line.
    float t0 = 0.0f, t1 = 1.0f;
    bool crosses = true;
    for (int i = 0; i < 3 && crosses; ++i) {
      if (std::abs(d[i]) < 1e-12f) {
        if (std::abs(p[i]) > h[i]) crosses = false;
        continue;
      }
      float inv = 1.0f / d[i];
      float a = (-h[i] - p[i]) * inv, b = (h[i] - p[i]) * inv;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) crosses = false;
    }
    if (crosses) return 0.0f;
  }
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0.0f, hi = 1.0f;
  // Both probes sit at golden-ratio fractions, so after a cut the surviving probe lands where the
  // next one is needed and each pass costs one new evaluation. From 0 to 1 the probes are 0.382
  // and 0.618; if the first is lower, hi becomes 0.618, 0.382 is reused as x2 and the new x1 is
  // 0.236.
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = boxDistanceSqLocal(p + d * x1, h), f2 = boxDistanceSqLocal(p + d * x2, h);
  // Each pass keeps about 62% of the interval, so forty reduce it to roughly 4e-9 of the segment,
  // finer than float can resolve near 1.
  for (int i = 0; i < 40; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = boxDistanceSqLocal(p + d * x1, h);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = boxDistanceSqLocal(p + d * x2, h);
    }
  }
  float best = std::min(f1, f2);
  // The probes only approach the ends, where the minimum often lies, so both ends are measured
  // directly.
  best = std::min(best, boxDistanceSqLocal(p, h));
  best = std::min(best, boxDistanceSqLocal(q, h));
  return best;
}

// Separating axis test between two oriented boxes.
bool boxBox(const WorldShape& a, const WorldShape& b) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // The small bias matters when edges are nearly parallel: their cross product shrinks towards
      // zero, and rounding noise could otherwise report a false gap. It leans the answer towards
      // overlap.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  Vec3 tw = b.center - a.center;
  Vec3 t(glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2]));
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i];
    float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    float rb = eb[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j. It is not normalised, which is harmless
      // because both sides of the comparison scale alike.
      float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Measures to the capsule's core segment, not its surface, so callers compare the result with the
// squared radius.
float capsuleBoxDistanceSq(const WorldShape& cap, const WorldShape& box) {
  return segmentBoxDistanceSqLocal(toLocal(box, cap.segmentA()), toLocal(box, cap.segmentB()), box.halfExtents);
}

}  // namespace

// Must run again after any change to the placement or size, because overlaps rejects pairs on
// these bounds alone. For a box, each axis adds its absolute share: half sizes of 1 turned 45
// degrees about the up axis reach 1.414 along both horizontal axes.
void WorldShape::updateAabb() {
  Vec3 e;
  switch (kind) {
    case ShapeKind::Box:
      e = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y + glm::abs(axes[2]) * halfExtents.z;
      break;
    case ShapeKind::Sphere: e = Vec3(radius); break;
    case ShapeKind::Capsule: e = glm::abs(axis) * halfLength + Vec3(radius); break;
  }
  aabbMin = center - e;
  aabbMax = center + e;
}

// The rotation must be a unit quaternion, or the axes lose unit length and the local-frame tests
// go wrong. Negative half sizes are folded to positive.
WorldShape makeBox(Vec3 center, Quat rotation, Vec3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.axes[0] = rotation * kRight;
  s.axes[1] = rotation * kUp;
  s.axes[2] = rotation * kForward;
  s.halfExtents = glm::abs(halfExtents);
  s.updateAabb();
  return s;
}

WorldShape makeSphere(Vec3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = std::abs(radius);
  s.updateAabb();
  return s;
}

WorldShape makeCapsule(Vec3 center, Vec3 axis, float radius, float halfLength) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.axis = normalizedOrZero(axis);
  // A zero direction would break the unit-axis rule, so it falls back to up. A negative half
  // length becomes 0, which leaves a sphere.
  if (s.axis == Vec3(0.0f)) s.axis = kUp;
  s.radius = std::abs(radius);
  s.halfLength = std::max(0.0f, halfLength);
  s.updateAabb();
  return s;
}

Vec3 closestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  if (l2 < 1e-14f) return a;
  // Clamping holds the projection on the segment: from (0, 0, 0) to (4, 0, 0), the point (5, 1, 0)
  // projects to 1.25, becomes 1 and yields the far end.
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * t;
}

// Finds the closest parameters s and t on the two lines, then pulls them back into 0 to 1.
// Segments shorter than the tolerance are handled first as points, since the general formula
// divides by their squared lengths.
float segmentSegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  constexpr float eps = 1e-12f;
  if (a <= eps && e <= eps) {
    c1 = p1;
    c2 = p2;
    return glm::dot(r, r);
  }
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel lines make the denominator vanish and have no unique closest pair, so s = 0 is
      // taken and t follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Once t is clamped the earlier s is no longer the best match, so it is recomputed for the
      // fixed end of the second segment.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return glm::length2(c1 - c2);
}

bool containsPoint(const WorldShape& s, Vec3 p) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 l = glm::abs(toLocal(s, p));
      return l.x <= s.halfExtents.x && l.y <= s.halfExtents.y && l.z <= s.halfExtents.z;
    }
    case ShapeKind::Sphere: return glm::length2(p - s.center) <= s.radius * s.radius;
    case ShapeKind::Capsule:
      return glm::length2(p - closestPointOnSegment(s.segmentA(), s.segmentB(), p)) <= s.radius * s.radius;
  }
  return false;
}

Vec3 closestPoint(const WorldShape& s, Vec3 p) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 l = glm::clamp(toLocal(s, p), -s.halfExtents, s.halfExtents);
      return s.center + toWorldDir(s, l);
    }
    case ShapeKind::Sphere: {
      Vec3 d = p - s.center;
      float len = glm::length(d);
      // Returning early when inside also avoids a division by zero at the exact centre; the
      // capsule case does the same on its axis.
      return len <= s.radius ? p : s.center + d * (s.radius / len);
    }
    case ShapeKind::Capsule: {
      Vec3 q = closestPointOnSegment(s.segmentA(), s.segmentB(), p);
      Vec3 d = p - q;
      float len = glm::length(d);
      return len <= s.radius ? p : q + d * (s.radius / len);
    }
  }
  return p;
}

bool raycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t, Vec3& normal) {
  switch (s.kind) {
    case ShapeKind::Box: {
      int axis;
      float side;
      if (!rayLocalBox(toLocal(s, origin), dirToLocal(s, dir), s.halfExtents, maxDistance, t, axis, side)) return false;
      // The entry face's axis, signed against the ray, is already the unit outward normal.
      normal = s.axes[axis] * side;
      return true;
    }
    case ShapeKind::Sphere:
      if (!raySphere(origin, dir, s.center, s.radius, maxDistance, t)) return false;
      normal = normalizedOrZero(origin + dir * t - s.center);
      return true;
    case ShapeKind::Capsule:
      return rayCapsule(origin, dir, s.segmentA(), s.segmentB(), s.radius, maxDistance, t, normal);
  }
  return false;
}

bool overlapsSphere(const WorldShape& s, Vec3 c, float r) {
  switch (s.kind) {
    case ShapeKind::Box: return boxDistanceSqLocal(toLocal(s, c), s.halfExtents) <= r * r;
    case ShapeKind::Sphere: {
      float rr = s.radius + r;
      return glm::length2(c - s.center) <= rr * rr;
    }
    case ShapeKind::Capsule: {
      float rr = s.radius + r;
      return glm::length2(c - closestPointOnSegment(s.segmentA(), s.segmentB(), c)) <= rr * rr;
    }
  }
  return false;
}

bool overlapsAabb(const WorldShape& s, Vec3 mn, Vec3 mx) {
  if (glm::any(glm::greaterThan(s.aabbMin, mx)) || glm::any(glm::lessThan(s.aabbMax, mn))) return false;
  WorldShape box = makeBox((mn + mx) * 0.5f, identityQuat(), (mx - mn) * 0.5f);
  return overlaps(s, box);
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
  if (glm::any(glm::greaterThan(a.aabbMin, b.aabbMax)) || glm::any(glm::lessThan(a.aabbMax, b.aabbMin))) return false;
  // Spheres are dealt with first, on either side, so only boxes and capsules remain below and the
  // last line sees two boxes.
  if (a.kind == ShapeKind::Sphere) return overlapsSphere(b, a.center, a.radius);
  if (b.kind == ShapeKind::Sphere) return overlapsSphere(a, b.center, b.radius);
  if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
    Vec3 c1, c2;
    float rr = a.radius + b.radius;
    return segmentSegmentDistanceSq(a.segmentA(), a.segmentB(), b.segmentA(), b.segmentB(), c1, c2) <= rr * rr;
  }
  if (a.kind == ShapeKind::Capsule) return capsuleBoxDistanceSq(a, b) <= a.radius * a.radius;
  if (b.kind == ShapeKind::Capsule) return capsuleBoxDistanceSq(b, a) <= b.radius * b.radius;
  return boxBox(a, b);
}

bool sphereCastShape(const WorldShape& s, Vec3 origin, float r, Vec3 dir, float maxDistance, float& t, Vec3& point,
                     Vec3& normal) {
  if (overlapsSphere(s, origin, r)) return false;
  switch (s.kind) {
    case ShapeKind::Sphere: {
      // The swept centre touches the surface exactly when it is s.radius + r from the shape's
      // centre. The contact point is then placed back on the real radius.
      if (!raySphere(origin, dir, s.center, s.radius + r, maxDistance, t)) return false;
      normal = normalizedOrZero(origin + dir * t - s.center);
      point = s.center + normal * s.radius;
      return true;
    }
    case ShapeKind::Capsule: {
      if (!rayCapsule(origin, dir, s.segmentA(), s.segmentB(), s.radius + r, maxDistance, t, normal)) return false;
      point = origin + dir * t - normal * r;
      return true;
    }
    case ShapeKind::Box: {
      // Against the box grown by r (a rounded box): enter the grown box first; in a face
      // region that is the hit, in an edge or corner region the edge capsules decide.
      Vec3 o = toLocal(s, origin), d = dirToLocal(s, dir);
      const Vec3 h = s.halfExtents;
      int axis;
      float side, te;
      if (!rayLocalBox(o, d, h + Vec3(r), maxDistance, te, axis, side)) return false;
      Vec3 p = o + d * te;
      int outside = 0;
      for (int i = 0; i < 3; ++i)
        if (std::abs(p[i]) > h[i]) ++outside;
      // At most one coordinate beyond the real box means the flat part of a face was met, so the
      // grown box's entry is exact.
      if (outside <= 1) {
        t = te;
        normal = s.axes[axis] * side;
        Vec3 lp = glm::clamp(p, -h, h);
        point = s.center + toWorldDir(s, lp);
        return true;
      }
      // The grown box has sharp corners where the true shape is round. With h = (1, 1, 1) and r =
      // 0.5, a sweep from (-5, 1.2, 0) along +x enters the grown box at 3.5 with x and y outside;
      // the edge capsule gives the real contact at about 3.542.
      Vec3 corner(p.x > 0 ? h.x : -h.x, p.y > 0 ? h.y : -h.y, p.z > 0 ? h.z : -h.z);
      float best = std::numeric_limits<float>::infinity();
      Vec3 bestN(0.0f);
      for (int k = 0; k < 3; ++k) {
        // Edges along k: needed when the other two coordinates are outside.
        int i = (k + 1) % 3, j = (k + 2) % 3;
        // An edge region selects one edge; a corner region selects the three that meet there.
        if (!(std::abs(p[i]) > h[i] && std::abs(p[j]) > h[j])) continue;
        Vec3 a = corner, b = corner;
        a[k] = -h[k];
        b[k] = h[k];
        float tc;
        Vec3 n;
        if (rayCapsule(o, d, a, b, r, std::min(maxDistance, best), tc, n) && tc < best) {
          best = tc;
          bestN = n;
        }
      }
      if (!(best <= maxDistance)) return false;
      t = best;
      normal = toWorldDir(s, bestN);
      // Clamping the sphere's centre at contact gives the box point nearest to it, which is where
      // they touch.
      Vec3 lp = glm::clamp(o + d * best, -h, h);
      point = s.center + toWorldDir(s, lp);
      return true;
    }
  }
  return false;
}

}  // namespace platform::detail
