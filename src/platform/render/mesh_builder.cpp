/*
 * Turns shape descriptions into vertices and triangles, all of which enter the mesh through
 * vertex() and triangle(). The first applies the current transform; the second drops triangles
 * without area and picks the winding from the normals, so a shape must supply correct normals but
 * need not order its corners. Round shapes become rings joined by quads in latheRings(), while
 * pipe() rounds its path and hands a circle to sweep(). Shapes that need their own frame swap the
 * transform and put it back. finish() moves everything into a Mesh, adds bounds and tangents and
 * resets the builder, so vertex indices kept from before are invalid afterwards.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

constexpr float kCreaseDegrees = 40.0f;     // lathe profile turns sharper than this crease
constexpr float kSmoothJointDegrees = 30.0f;  // sweep joints gentler than this shade round

// Crosses a unit d with up, or with right once d is within about 26 degrees of vertical, where the
// product with up gets short. A zero d gives zero.
Vec3 anyPerpendicular(Vec3 d) {
  Vec3 p = glm::cross(std::abs(d.y) < 0.9f ? kUp : kRight, d);
  return normalizedOrZero(p);
}

// Shoelace sum, positive for counter-clockwise points: (0,0), (1,0), (1,1), (0,1) gives 1, and the
// reverse order gives -1.
float signedArea(const std::vector<Vec2>& pts) {
  float a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

bool convex(const std::vector<Vec2>& pts) {
  if (pts.size() < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[(i + 1) % pts.size()] - pts[i];
    Vec2 b = pts[(i + 2) % pts.size()] - pts[(i + 1) % pts.size()];
    float c = a.x * b.y - a.y * b.x;
    if (std::abs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

}  // namespace

// normalMatrix_ is derived from transform_, so the two must change together here; assigning
// transform_ alone would leave normals on the old placement. The 3x3 part must be invertible,
// which rules out a zero scale.
void MeshBuilder::setTransform(const Mat4& m) {
  transform_ = m;
  normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

void MeshBuilder::setSubMesh(int s) {
  sub_ = std::clamp(s, 0, 15);
  if (size_t(sub_) >= subs_.size()) subs_.resize(size_t(sub_) + 1);
}

// Appends to all three streams together, which keeps them equal in length; triangle() and finish()
// index them without checks.
int MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
  mesh_.vertices.push_back(Vec3(transform_ * Vec4(p, 1.0f)));
  mesh_.normals.push_back(normalizedOrZero(normalMatrix_ * n));
  mesh_.uv.push_back(uv);
  return static_cast<int>(mesh_.vertices.size()) - 1;
}

void MeshBuilder::triangle(int a, int b, int c) {
  const auto& v = mesh_.vertices;
  const auto& n = mesh_.normals;
  Vec3 f = glm::cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
  if (glm::dot(f, f) < 1e-16f) return;  // the closed tip of a cone or a pole: no area
  auto& tris = subs_[size_t(sub_)];
  // Disagreement with the summed normals means the order is wrong, and swapping two corners
  // reverses it. This also covers mirroring transforms, because positions and normals are both
  // already transformed.
  if (glm::dot(f, n[size_t(a)] + n[size_t(b)] + n[size_t(c)]) < 0) std::swap(b, c);
  tris.insert(tris.end(), {a, b, c});
}

// Each half is tested on its own, so a quad with one side collapsed to a point leaves a single
// triangle.
void MeshBuilder::quad(int a, int b, int c, int d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

// Projects along the axis the normal leans to most; ties favour x, then y, so a chamfer between x
// and y faces is mapped like an x face. Callers pass positions from before the transform, so a
// scale there stretches the texture.
Vec2 MeshBuilder::flatUv(Vec3 p, Vec3 n) const {
  Vec3 a = glm::abs(n);
  Vec2 uv;
  if (a.x >= a.y && a.x >= a.z) uv = Vec2(n.x > 0 ? -p.z : p.z, p.y);
  else if (a.y >= a.z) uv = Vec2(p.x, n.y > 0 ? p.z : -p.z);
  else uv = Vec2(n.z > 0 ? p.x : -p.x, p.y);
  return uv * uvPerMetre;
}

void MeshBuilder::polygon(const std::vector<Vec3>& points, Vec3 normal) {
  if (points.size() < 3) return;
  std::vector<int> idx;
  for (const Vec3& p : points) idx.push_back(vertex(p, normal, flatUv(p, normal)));
  for (size_t i = 1; i + 1 < idx.size(); ++i) triangle(idx[0], idx[i], idx[i + 1]);
}

void MeshBuilder::box(Vec3 center, Vec3 size, float bevel) {
  const Vec3 h = glm::abs(size) * 0.5f;
  // Beyond half the smallest side the inset faces would turn inside out. At that limit, faces that
  // shrink to a line or point are dropped by triangle(), though their vertices stay.
  const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}));
  const Vec3 e[3] = {kRight, kUp, kForward};
  auto flatQuad = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    int i0 = vertex(center + p0, n, flatUv(center + p0, n)), i1 = vertex(center + p1, n, flatUv(center + p1, n));
    int i2 = vertex(center + p2, n, flatUv(center + p2, n)), i3 = vertex(center + p3, n, flatUv(center + p3, n));
    quad(i0, i1, i2, i3);
  };
  // Faces, inset by the bevel.
  for (int i = 0; i < 3; ++i)
    for (float s : {-1.0f, 1.0f}) {
      int j = (i + 1) % 3, k = (i + 2) % 3;
      Vec3 c = e[i] * (s * h[i]);
      Vec3 u = e[j] * (h[j] - b), v = e[k] * (h[k] - b);
      flatQuad(c - u - v, c + u - v, c + u + v, c - u + v, e[i] * s);
    }
  if (b <= 0) return;
  // Edge chamfers, between two faces along the third axis.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      int k = 3 - i - j;
      for (float si : {-1.0f, 1.0f})
        for (float sj : {-1.0f, 1.0f}) {
          Vec3 n = glm::normalize(e[i] * si + e[j] * sj);
          // With h = (1, 1, 1) and b = 0.25, the chamfer between +x and +y runs from (1, 0.75) to
          // (0.75, 1), meeting both inset faces, and spans z from -0.75 to 0.75.
          Vec3 a = e[i] * (si * h[i]) + e[j] * (sj * (h[j] - b));
          Vec3 c = e[i] * (si * (h[i] - b)) + e[j] * (sj * h[j]);
          Vec3 t = e[k] * (h[k] - b);
          flatQuad(a - t, a + t, c + t, c - t, n);
        }
    }
  // Corner triangles.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        Vec3 s(sx, sy, sz);
        Vec3 n = glm::normalize(s);
        Vec3 in = (h - Vec3(b)) * s;
        Vec3 px(s.x * h.x, in.y, in.z), py(in.x, s.y * h.y, in.z), pz(in.x, in.y, s.z * h.z);
        int a = vertex(center + px, n, flatUv(center + px, n));
        int bb = vertex(center + py, n, flatUv(center + py, n));
        int c = vertex(center + pz, n, flatUv(center + pz, n));
        triangle(a, bb, c);
      }
}

namespace {
// Lathe rings with given normals (radial, y) per profile point; creases are separate rings.
struct LatheRing {
  Vec2 point;
  Vec2 normal;
  float v;
};
}  // namespace

// Joins each pair of rings with a band of quads. Every pair emits its own vertices, so two bands
// that meet can carry different normals there, which is what makes a crease.
static void latheRings(MeshBuilder& mb, const std::vector<std::pair<LatheRing, LatheRing>>& segs, int segments) {
  auto ring = [&](const LatheRing& r) {
    std::vector<int> idx;
    // One vertex more than there are segments: the last repeats the first position with u = 1.
    // Sharing the first vertex would run the texture backwards across the final quad.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * float(s) / float(segments);
      Vec3 dir(std::sin(a), 0.0f, std::cos(a));
      Vec3 p = dir * r.point.x + Vec3(0, r.point.y, 0);
      Vec3 n = normalizedOrZero(dir * r.normal.x + Vec3(0, r.normal.y, 0));
      idx.push_back(mb.vertex(p, n, {float(s) / float(segments), r.v}));
    }
    return idx;
  };
  for (auto& [lo, hi] : segs) {
    std::vector<int> a = ring(lo), b = ring(hi);
    for (int s = 0; s < segments; ++s)
      mb.quad(a[size_t(s)], a[size_t(s + 1)], b[size_t(s + 1)], b[size_t(s)]);
  }
}

void MeshBuilder::lathe(const std::vector<Vec2>& profileIn, int segments, bool caps) {
  segments = std::clamp(segments, 3, 128);
  std::vector<Vec2> profile;
  for (const Vec2& p : profileIn)
    if (profile.empty() || glm::length(p - profile.back()) > 1e-6f) profile.push_back(Vec2(std::max(p.x, 0.0f), p.y));
  if (profile.size() < 2) return;
  const size_t n = profile.size();
  std::vector<Vec2> segNormal(n - 1);
  for (size_t s = 0; s + 1 < n; ++s) {
    Vec2 d = profile[s + 1] - profile[s];
    // Points to the right of the direction of travel, so a profile going up faces outwards: d =
    // (0, 1) gives (1, 0). One listed downwards faces the axis.
    segNormal[s] = glm::normalize(Vec2(d.y, -d.x));
  }
  std::vector<float> v(n, 0.0f);
  for (size_t i = 1; i < n; ++i) v[i] = v[i - 1] + glm::length(profile[i] - profile[i - 1]) * uvPerMetre;
  std::vector<std::pair<LatheRing, LatheRing>> segs(n - 1);
  for (size_t s = 0; s + 1 < n; ++s) {
    auto normalAt = [&](size_t i, size_t own) {
      if (i == 0 || i == n - 1) return segNormal[own];
      size_t other = own == i ? i - 1 : i;  // the neighbouring segment at point i
      float c = glm::dot(segNormal[own], segNormal[other]);
      // A 45 degree turn has cosine 0.71, below cos 40 = 0.77, so each side keeps its own normal.
      // At gentler turns both segments compute the same average and shade as one surface.
      if (c < std::cos(kCreaseDegrees * kDeg2Rad)) return segNormal[own];
      return glm::normalize(segNormal[own] + segNormal[other]);
    };
    segs[s] = {{profile[s], normalAt(s, s), v[s]}, {profile[s + 1], normalAt(s + 1, s), v[s + 1]}};
  }
  latheRings(*this, segs, segments);
  if (!caps) return;
  auto cap = [&](Vec2 p, float ny) {
    if (p.x <= 1e-6f) return;
    std::vector<Vec3> pts;
    for (int s = 0; s < segments; ++s) {
      float a = 2.0f * kPi * float(s) / float(segments);
      pts.push_back(Vec3(std::sin(a) * p.x, p.y, std::cos(a) * p.x));
    }
    polygon(pts, Vec3(0, ny, 0));
  };
  // Each cap looks away from the profile: down where it starts by rising, up where it ends by
  // rising.
  cap(profile.front(), profile[1].y >= profile[0].y ? -1.0f : 1.0f);
  cap(profile.back(), profile[n - 1].y >= profile[n - 2].y ? 1.0f : -1.0f);
}

namespace {
// Maps local y onto the segment a -> b (origin at a), with x and z across it.
Mat4 alongSegment(Vec3 a, Vec3 b) {
  Vec3 d = normalizedOrZero(b - a);
  // Coinciding end points give no direction; up still yields a valid frame.
  if (d == Vec3(0.0f)) d = kUp;
  return glm::translate(Mat4(1.0f), a) * glm::mat4_cast(fromToRotation(kUp, d));
}
}  // namespace

void MeshBuilder::tube(Vec3 a, Vec3 b, float ra, float rb, int segments, bool caps) {
  const Mat4 saved = transform_;
  // The segment frame sits inside the caller's transform and adds no scale, so radii and length
  // keep the caller's units. Restoring through setTransform() brings the normal matrix back too.
  setTransform(saved * alongSegment(a, b));
  lathe({{ra, 0.0f}, {rb, glm::length(b - a)}}, segments, caps);
  setTransform(saved);
}

void MeshBuilder::ellipsoid(Vec3 center, Vec3 radii, int segments) {
  segments = std::clamp(segments, 4, 128);
  const int stacks = std::max(2, segments / 2);
  const Mat4 saved = transform_;
  // A unit sphere scaled by the radii; the inverse transpose corrects its normals for the stretch.
  // No radius may be zero, or the matrix has no inverse.
  setTransform(saved * glm::scale(glm::translate(Mat4(1.0f), center), radii));
  std::vector<std::pair<LatheRing, LatheRing>> segs;
  for (int i = 0; i < stacks; ++i) {
    float p0 = -kPi / 2 + kPi * float(i) / float(stacks), p1 = -kPi / 2 + kPi * float(i + 1) / float(stacks);
    Vec2 a(std::cos(p0), std::sin(p0)), b(std::cos(p1), std::sin(p1));
    segs.push_back({{a, a, float(i) / float(stacks)}, {b, b, float(i + 1) / float(stacks)}});
  }
  latheRings(*this, segs, segments);
  setTransform(saved);
}

// Feeds latheRings() directly, because the sphere normals are known and need no crease test. The
// half spheres are centred on a and b, so the shape extends ra and rb beyond them.
void MeshBuilder::capsule(Vec3 a, Vec3 b, float ra, float rb, int segments) {
  segments = std::clamp(segments, 4, 128);
  const int half = std::max(2, segments / 4);
  const float len = glm::length(b - a);
  const Mat4 saved = transform_;
  setTransform(saved * alongSegment(a, b));
  std::vector<LatheRing> rings;
  for (int i = 0; i <= half; ++i) {  // lower half sphere, up to its equator
    float p = -kPi / 2 + (kPi / 2) * float(i) / float(half);
    Vec2 n(std::cos(p), std::sin(p));
    rings.push_back({n * ra, n, 0});
  }
  for (int i = 0; i <= half; ++i) {  // upper half sphere, from its equator
    float p = (kPi / 2) * float(i) / float(half);
    Vec2 n(std::cos(p), std::sin(p));
    rings.push_back({n * rb + Vec2(0, len), n, 0});
  }
  for (size_t i = 1; i < rings.size(); ++i)
    rings[i].v = rings[i - 1].v + glm::length(rings[i].point - rings[i - 1].point) * uvPerMetre;
  // The two equator rings, at heights 0 and len, form the side wall. With 16 segments, half is 4,
  // giving 10 rings and 9 bands.
  std::vector<std::pair<LatheRing, LatheRing>> segs;
  for (size_t i = 0; i + 1 < rings.size(); ++i) segs.push_back({rings[i], rings[i + 1]});
  latheRings(*this, segs, segments);
  setTransform(saved);
}

std::vector<Vec2> MeshBuilder::circle(float r, int segments) {
  segments = std::clamp(segments, 3, 128);
  std::vector<Vec2> pts;
  for (int k = 0; k < segments; ++k) {
    float a = 2.0f * kPi * float(k) / float(segments);
    pts.push_back(Vec2(std::cos(a), std::sin(a)) * r);
  }
  return pts;
}

std::vector<Vec3> MeshBuilder::roundCorners(const std::vector<Vec3>& path, float bendRadius, int bendSegments) {
  if (path.size() < 3 || bendRadius <= 0 || bendSegments < 1) return path;
  std::vector<Vec3> out{path.front()};
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    Vec3 in = path[i] - path[i - 1], outv = path[i + 1] - path[i];
    float lin = glm::length(in), lout = glm::length(outv);
    if (lin < 1e-6f || lout < 1e-6f) continue;
    Vec3 a = in / lin, b = outv / lout;
    float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // A straight run needs no curve, and where the path doubles back tan(angle / 2) grows without
    // bound; both keep the point as it is.
    if (angle < 1e-3f || angle > kPi - 1e-3f) {
      out.push_back(path[i]);
      continue;
    }
    // Distance from the corner at which a circle of bendRadius touches both segments. Half the
    // shorter segment is the limit, so neighbouring curves can't overlap: a right angle with
    // radius 2 between lengths 4 and 1 gives min(2, 0.5) = 0.5.
    float t = std::min(bendRadius * std::tan(angle * 0.5f), 0.5f * std::min(lin, lout));
    Vec3 s = path[i] - a * t, e = path[i] + b * t;
    for (int k = 0; k <= bendSegments; ++k) {
      float u = float(k) / float(bendSegments);
      // Quadratic Bezier curve with the corner as control point: it leaves and joins the segments
      // along their directions but only approximates an arc.
      out.push_back(s * (1 - u) * (1 - u) + path[i] * (2 * (1 - u) * u) + e * (u * u));
    }
  }
  out.push_back(path.back());
  return out;
}

void MeshBuilder::sweep(const std::vector<Vec2>& profileIn, const std::vector<Vec3>& pathIn, Vec3 firstNormal,
                        bool smooth, bool caps) {
  // Repeated points would make a segment without a direction. roundCorners() can yield them where
  // two curves meet in the middle of a segment.
  std::vector<Vec3> path;
  for (const Vec3& p : pathIn)
    if (path.empty() || glm::length(p - path.back()) > 1e-6f) path.push_back(p);
  if (path.size() < 2 || profileIn.size() < 3) return;
  std::vector<Vec2> profile = profileIn;
  // The edge normals below take the right side of each edge as outward, which needs this order.
  if (signedArea(profile) < 0) std::reverse(profile.begin(), profile.end());  // counter-clockwise
  const size_t m = profile.size(), n = path.size();

  // Segment directions and frames carried along the path.
  std::vector<Vec3> d(n - 1), segN(n - 1);
  for (size_t j = 0; j + 1 < n; ++j) d[j] = glm::normalize(path[j + 1] - path[j]);
  segN[0] = normalizedOrZero(projectOnPlane(firstNormal, d[0]));
  if (segN[0] == Vec3(0.0f)) segN[0] = anyPerpendicular(d[0]);
  for (size_t j = 1; j + 1 < n; ++j) {
    // Carries the previous normal along instead of choosing a new one, which could spin the
    // profile between segments.
    Vec3 t = rotateVector(fromToRotation(d[j - 1], d[j]), segN[j - 1]);
    segN[j] = normalizedOrZero(projectOnPlane(t, d[j]));
    if (segN[j] == Vec3(0.0f)) segN[j] = anyPerpendicular(d[j]);
  }
  struct Joint {
    Vec3 t, nrm, bin, bend;
    float mitre = 1.0f;
    bool smooth = true;
    float v = 0;
  };
  std::vector<Joint> joints(n);
  float run = 0;
  for (size_t i = 0; i < n; ++i) {
    Joint& jt = joints[i];
    if (i > 0) run += glm::length(path[i] - path[i - 1]);
    jt.v = run * uvPerMetre;
    if (i == 0 || i == n - 1) {
      size_t s = i == 0 ? 0 : n - 2;
      jt.t = d[s];
      jt.nrm = segN[s];
    } else {
      Vec3 sum = d[i - 1] + d[i];
      jt.t = glm::length(sum) > 1e-4f ? glm::normalize(sum) : d[i];
      jt.nrm = normalizedOrZero(projectOnPlane(rotateVector(fromToRotation(d[i - 1], jt.t), segN[i - 1]), jt.t));
      float cosHalf = glm::dot(jt.t, d[i]);
      // The slanted cut at a joint must be wider by 1 / cos(half the turn) to keep the segments'
      // thickness: 1.41 at 90 degrees. The floor of 0.2 limits the stretch to 5 where the path
      // nearly doubles back.
      jt.mitre = 1.0f / std::max(cosHalf, 0.2f);
      jt.bend = normalizedOrZero(projectOnPlane(d[i] - d[i - 1], jt.t));
      jt.smooth = glm::dot(d[i - 1], d[i]) > std::cos(kSmoothJointDegrees * kDeg2Rad);
    }
    jt.bin = glm::cross(jt.nrm, jt.t);
  }
  auto place = [&](size_t i, Vec2 q) {
    const Joint& jt = joints[i];
    Vec3 o = jt.nrm * q.x + jt.bin * q.y;
    if (jt.mitre != 1.0f) o += jt.bend * (glm::dot(o, jt.bend) * (jt.mitre - 1.0f));
    return path[i] + o;
  };
  // At a smooth joint both segments use the joint's direction and get the same normal; at a
  // sharper one each uses its own, leaving a visible edge.
  auto normalAt = [&](size_t i, size_t seg, Vec2 n2) {
    const Joint& jt = joints[i];
    Vec3 n3 = jt.nrm * n2.x + jt.bin * n2.y;
    Vec3 axis = jt.smooth ? jt.t : d[seg];
    return normalizedOrZero(projectOnPlane(n3, axis));
  };
  // Profile edge normals (outward for a counter-clockwise profile) and perimeter positions.
  std::vector<Vec2> edgeN(m), vertN(m);
  std::vector<float> u(m + 1, 0.0f);
  for (size_t e = 0; e < m; ++e) {
    Vec2 de = profile[(e + 1) % m] - profile[e];
    edgeN[e] = glm::normalize(Vec2(de.y, -de.x));
    u[e + 1] = u[e] + glm::length(de) * uvPerMetre;
  }
  for (size_t k = 0; k < m; ++k) vertN[k] = glm::normalize(edgeN[k] + edgeN[(k + m - 1) % m]);

  for (size_t j = 0; j + 1 < n; ++j) {
    if (smooth) {
      std::vector<int> a, b;
      // k = m repeats the first profile point with the full perimeter as u, so the last quad
      // doesn't run back to 0.
      for (size_t k = 0; k <= m; ++k) {
        size_t q = k % m;
        a.push_back(vertex(place(j, profile[q]), normalAt(j, j, vertN[q]), {u[k], joints[j].v}));
        b.push_back(vertex(place(j + 1, profile[q]), normalAt(j + 1, j, vertN[q]), {u[k], joints[j + 1].v}));
      }
      for (size_t k = 0; k < m; ++k) quad(a[k], a[k + 1], b[k + 1], b[k]);
    } else {
      for (size_t e = 0; e < m; ++e) {
        size_t e1 = (e + 1) % m;
        int a0 = vertex(place(j, profile[e]), normalAt(j, j, edgeN[e]), {u[e], joints[j].v});
        int a1 = vertex(place(j, profile[e1]), normalAt(j, j, edgeN[e]), {u[e + 1], joints[j].v});
        int b1 = vertex(place(j + 1, profile[e1]), normalAt(j + 1, j, edgeN[e]), {u[e + 1], joints[j + 1].v});
        int b0 = vertex(place(j + 1, profile[e]), normalAt(j + 1, j, edgeN[e]), {u[e], joints[j + 1].v});
        quad(a0, a1, b1, b0);
      }
    }
  }
  // polygon() fans out from one point, which would spill outside a concave profile.
  if (caps && convex(profile)) {
    std::vector<Vec3> start, end;
    for (const Vec2& q : profile) {
      start.push_back(place(0, q));
      end.push_back(place(n - 1, q));
    }
    polygon(start, -d.front());
    polygon(end, d.back());
  }
}

void MeshBuilder::pipe(const std::vector<Vec3>& path, float radius, float bendRadius, int segments, int bendSegments,
                       bool caps) {
  std::vector<Vec3> p = roundCorners(path, bendRadius, bendSegments);
  if (p.size() < 2) return;
  sweep(circle(radius, segments), p, anyPerpendicular(normalizedOrZero(p[1] - p[0])), true, caps);
}

std::shared_ptr<Mesh> MeshBuilder::finish(const std::string& name) {
  auto out = std::make_shared<Mesh>(std::move(mesh_));
  out->setSubMeshCount(static_cast<int>(subs_.size()));
  for (size_t s = 0; s < subs_.size(); ++s) out->setTriangles(std::move(subs_[s]), static_cast<int>(s));
  out->recalculateBounds();
  // Tangents along +u of the texture, bent to each normal; w says whether +v runs along
  // normal x tangent (+1) or against it (-1).
  const size_t nv = out->vertices.size();
  std::vector<Vec3> tan(nv, Vec3(0.0f)), bit(nv, Vec3(0.0f));
  for (int s = 0; s < out->subMeshCount(); ++s) {
    const auto& t = out->triangles(s);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      size_t a = size_t(t[i]), b = size_t(t[i + 1]), c = size_t(t[i + 2]);
      Vec3 e1 = out->vertices[b] - out->vertices[a], e2 = out->vertices[c] - out->vertices[a];
      Vec2 w1 = out->uv[b] - out->uv[a], w2 = out->uv[c] - out->uv[a];
      float r = w1.x * w2.y - w2.x * w1.y;
      if (std::abs(r) < 1e-12f) continue;
      // Solves e1 = w1.x * sd + w1.y * td, and likewise e2, for the movement per unit of u and v.
      // With e1 = (2,0,0), w1 = (1,0), e2 = (0,2,0), w2 = (0,1), r is 1 and sd is (2,0,0).
      Vec3 sd = (e1 * w2.y - e2 * w1.y) / r, td = (e2 * w1.x - e1 * w2.x) / r;
      for (size_t k : {a, b, c}) {
        tan[k] += sd;
        bit[k] += td;
      }
    }
  }
  out->tangents.resize(nv);
  for (size_t i = 0; i < nv; ++i) {
    Vec3 nrm = out->normals[i];
    Vec3 t = normalizedOrZero(tan[i] - nrm * glm::dot(nrm, tan[i]));
    // No usable direction was summed, so any one across the normal serves; forward replaces up
    // when the normal is nearly vertical.
    if (t == Vec3(0.0f)) t = normalizedOrZero(glm::cross(std::abs(nrm.y) < 0.99f ? kUp : kForward, nrm));
    float w = glm::dot(glm::cross(nrm, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    out->tangents[i] = Vec4(t, w);
  }
  if (!name.empty()) out->setName(name);
  // Moved-from members get a known state again, with the one sub-mesh that triangle() relies on.
  // uvPerMetre keeps its value.
  mesh_ = Mesh();
  subs_.assign(1, {});
  sub_ = 0;
  setTransform(Mat4(1.0f));
  return out;
}

}  // namespace platform
