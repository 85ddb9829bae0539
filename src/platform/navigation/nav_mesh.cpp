/*
 * Collects world-space level geometry for a navigation mesh and answers path and position queries
 * on a finished Detour mesh. On the input side, triangles land in flat arrays, axis-aligned boxes
 * become blocks, and obstacles add a solid box plus a carve volume. On the query side, a call
 * builds a filter from the area mask, snaps its points to polygons with nearest(), and only then
 * runs the Detour search. Path queries write into scratch buffers held by the mesh object, so a
 * result must be copied out before the next query overwrites it.
 */
#include "platform/navigation/nav_mesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>


namespace platform {

const char* navPathStatusName(NavPathStatus s) {
  switch (s) {
    case NavPathStatus::Complete: return "Complete";
    case NavPathStatus::Partial: return "Partial";
    case NavPathStatus::Invalid: return "Invalid";
  }
  // Reached only by a value that matches none of the enumerators, such as one cast from an
  // integer.
  return "Invalid";
}

// With no corners or a single one the loop never runs and the length is 0.
float NavPath::length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

namespace detail {

namespace {

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

// Convex hull of points in the x/z plane (monotone chain), counter-clockwise.
std::vector<Vec2> hull2D(std::vector<Vec2> p) {
  // The chain needs points ordered by x, then y; equal points end up adjacent and are dropped by
  // the cross product test.
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The second pass walks back for the other side. The limit t keeps it from popping points of the
  // finished first side.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The walk ends on the point it began with, so the last entry is a repeat and is cut off.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

void boxCorners(const Mat4& toWorld, Vec3 center, Vec3 size, Vec3 out[8]) {
  Vec3 h = size * 0.5f;
  // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
  // (binary 101) is +x, -y, +z. kBoxTris relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = Vec3(toWorld * Vec4(local, 1.0f));
  }
}

// The twelve triangles of a box whose corners come from boxCorners().
constexpr int kBoxTris[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

}  // namespace

// ---- Geometry ----------------------------------------------------------------------------

void NavGeometry::addTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices, int area) {
  addTriangles(Mat4(1.0f), vertices, indices, area);
}

void NavGeometry::addTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                               const std::vector<int>& indices, int area) {
  // Indices count from 0 within each call, so they are shifted past the vertices already stored:
  // with 24 floats held, base is 8 and index 2 becomes 10. It must be read before the new vertices
  // are appended.
  int base = static_cast<int>(verts_.size() / 3);
  for (Vec3 v : vertices) {
    Vec3 w(toWorld * Vec4(v, 1.0f));
    verts_.insert(verts_.end(), {w.x, w.y, w.z});
  }
  int n = static_cast<int>(vertices.size());
  area = std::clamp(area, 0, kNavAreaCount - 1);
  // A trailing group of one or two indices is ignored. Each triangle kept adds three indices and
  // one area, so areas_ stays parallel to tris_.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // bad content: skip the triangle
    tris_.insert(tris_.end(), {base + a, base + b, base + c});
    areas_.push_back(area);
  }
}

void NavGeometry::addBox(const Mat4& toWorld, Vec3 center, Vec3 size, int area) {
  Vec3 c[8];
  boxCorners(toWorld, center, size, c);
  // Axis-aligned in the world when every local axis maps onto a single world axis.
  bool aligned = true;
  // Each matrix column is the world image of a local axis. A 90 degree turn leaves one significant
  // component, a 45 degree turn leaves two, and an axis scaled to zero leaves none; the last two
  // cases go in as triangles.
  for (int i = 0; i < 3 && aligned; ++i) {
    Vec3 axis(toWorld[i]);
    float len = glm::length(axis);
    int big = 0;
    for (int k = 0; k < 3; ++k) big += std::abs(axis[k]) > len * 1e-5f;
    aligned = big == 1;
  }
  if (aligned) {
    Block b{c[0], c[0], std::clamp(area, 0, kNavAreaCount - 1)};
    // A turn or a negative scale can make any corner the smallest, so all eight are compared.
    for (Vec3 p : c) {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
    blocks_.push_back(b);
    return;
  }
  std::vector<Vec3> v(c, c + 8);
  addTriangles(v, std::vector<int>(kBoxTris, kBoxTris + 36), area);
}

void NavGeometry::addObstacle(const Mat4& toWorld, Vec3 center, Vec3 size) {
  addBox(toWorld, center, size, kSolid);
  Vec3 c[8];
  boxCorners(toWorld, center, size, c);
  Carve carve;
  carve.minY = carve.maxY = c[0].y;
  std::vector<Vec2> flat;
  for (Vec3 p : c) {
    carve.minY = std::min(carve.minY, p.y);
    carve.maxY = std::max(carve.maxY, p.y);
    flat.emplace_back(p.x, p.z);
  }
  // The hull's second coordinate is world z, hence p.y in the third slot.
  for (Vec2 p : hull2D(flat)) carve.footprint.insert(carve.footprint.end(), {p.x, carve.minY, p.y});
  // Nine floats are three points. A box that is flat when seen from above has no footprint area
  // and gets no carve, though its solid box stays.
  if (carve.footprint.size() >= 9) carves_.push_back(std::move(carve));
}

// All arrays go together, because tris_ indexes into verts_ and areas_ runs parallel to tris_.
void NavGeometry::clear() {
  verts_.clear();
  tris_.clear();
  areas_.clear();
  blocks_.clear();
  carves_.clear();
}

bool NavGeometry::hasWalkable() const {
  return std::any_of(areas_.begin(), areas_.end(), [](int a) { return a != kSolid; }) ||
         std::any_of(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.area != kSolid; });
}

NavMesh::~NavMesh() {
  // The query refers to the mesh, so it is released first.
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
}

// ---- Queries -----------------------------------------------------------------------------

int NavMesh::polygonCount() const {
  const dtNavMesh& nav = *mesh_;
  int n = 0;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    // Unused tile slots have no header. Off-mesh connections are stored as polygons too, so they
    // are subtracted.
    if (tile && tile->header) n += tile->header->polyCount - tile->header->offMeshConCount;
  }
  return n;
}

NavMeshTriangles NavMesh::triangles() const {
  NavMeshTriangles out;
  const dtNavMesh& nav = *mesh_;
  for (int ti = 0; ti < nav.getMaxTiles(); ++ti) {
    const dtMeshTile* tile = nav.getTile(ti);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Off-mesh connections have no detail mesh to read triangles from.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // A detail index below vertCount names a corner of the polygon itself; higher ones count
          // on into the detail vertices. With vertCount 4, index 5 is detail vertex vertBase + 1.
          const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                                 : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          out.vertices.push_back(toVec(v));
        }
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

Vec3 NavMesh::searchExtents() const {
  // A radius of 0.8 searches 1.6 to each side, while 0.4 is raised to the minimum of 1.
  float h = std::max(1.0f, settings_.agentRadius * 2.0f);
  return Vec3(h, std::max(2.0f, settings_.agentHeight), h);
}

void NavMesh::makeFilter(int areaMask, dtQueryFilter& f) const {
  // Detour polygon flags are 16 bits wide, so higher mask bits are dropped; a mask of -1 passes
  // every flag.
  f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  f.setExcludeFlags(0);
  // Areas without a configured cost get 1, and configured costs are kept at 0.01 or more so that
  // none is zero or negative.
  for (int a = 0; a < kNavAreaCount; ++a)
    f.setAreaCost(a, a < static_cast<int>(settings_.areaCosts.size()) ? std::max(settings_.areaCosts[static_cast<size_t>(a)], 0.01f) : 1.0f);
}

bool NavMesh::nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, dtPolyRef& ref, Vec3& onMesh) const {
  ref = 0;
  float pt[3];
  // Detour reports success with a zero ref when the box holds no matching polygon, so both are
  // tested.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, pt)) || !ref) return false;
  onMesh = toVec(pt);
  return true;
}

bool NavMesh::calculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& out) {
  out.status = NavPathStatus::Invalid;
  out.corners.clear();
  dtQueryFilter filter;
  makeFilter(areaMask, filter);
  Vec3 ext = searchExtents();
  dtPolyRef startRef, endRef;
  Vec3 start, end;
  if (!nearest(from, ext, filter, startRef, start) || !nearest(to, ext, filter, endRef, end)) return false;
  int n = 0;
  dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys_.data(), &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // The comparison with endRef also catches a corridor cut short at kMaxPathPolys.
  bool partial = (st & DT_PARTIAL_RESULT) || polys_[static_cast<size_t>(n - 1)] != endRef;
  if (partial) {
    float c[3];
    // Moves the end onto the last polygon reached, so the corners stop there and not at the
    // unreachable target.
    if (dtStatusSucceed(query_->closestPointOnPoly(polys_[static_cast<size_t>(n - 1)], &end.x, c, nullptr))) end = toVec(c);
  }
  int nc = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys_.data(), n, cornerVerts_.data(), cornerFlags_.data(),
                                              nullptr, &nc, kMaxCorners, 0)))
    return false;
  out.corners.resize(static_cast<size_t>(nc));
  for (int i = 0; i < nc; ++i) out.corners[static_cast<size_t>(i)] = toVec(&cornerVerts_[static_cast<size_t>(i) * 3]);
  out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

std::optional<NavHit> NavMesh::samplePosition(Vec3 p, float maxDistance, int areaMask) const {
  // Written as a negation so that NaN is rejected along with zero and negative distances.
  if (!(maxDistance > 0)) return std::nullopt;
  dtQueryFilter filter;
  makeFilter(areaMask, filter);
  dtPolyRef ref;
  Vec3 at;
  if (!nearest(p, Vec3(maxDistance), filter, ref, at)) return std::nullopt;
  float d = glm::distance(p, at);
  // The search covers a box, whose corners lie outside the sphere: with maxDistance 2, a hit
  // offset by (1.5, 1.5, 0) is about 2.12 away and is refused.
  if (d > maxDistance) return std::nullopt;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The ref was just returned by the query on this mesh, so the lookup without validation
  // suffices.
  mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  return NavHit{at, d, poly->getArea()};
}

float NavMesh::straightPathLength(Vec3 start, Vec3 end, const dtPolyRef* polys, int count) const {
  if (count <= 0) return 0;
  int nc = 0;
  query_->findStraightPath(&start.x, &end.x, polys, count, cornerVerts_.data(), cornerFlags_.data(), nullptr, &nc,
                           kMaxCorners, 0);
  float d = 0;
  // Measuring from start includes any gap between it and the first corner. With no corners the
  // length is 0.
  Vec3 prev = start;
  for (int i = 0; i < nc; ++i) {
    Vec3 c = toVec(&cornerVerts_[static_cast<size_t>(i) * 3]);
    d += glm::distance(prev, c);
    prev = c;
  }
  return d;
}

}  // namespace detail
}  // namespace platform
