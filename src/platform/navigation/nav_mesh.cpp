#include "platform/navigation/nav_mesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace platform {

const char* navPathStatusName(NavPathStatus s) {
  switch (s) {
    case NavPathStatus::Complete: return "Complete";
    case NavPathStatus::Partial: return "Partial";
    case NavPathStatus::Invalid: return "Invalid";
  }
  return "Invalid";
}

float NavPath::length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}

namespace detail {

namespace {

// Recast area ids reserve 0 for "nothing here"; ours start at 0, so they are stored shifted.
unsigned char toRecastArea(int area) {
  return area == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

// Collects Recast's own complaints so that a failed build says why.
class BuildContext : public rcContext {
public:
  explicit BuildContext(std::vector<std::string>* out) : rcContext(true), out_(out) {}

protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (out_ && category != RC_LOG_PROGRESS) out_->push_back(std::string("recast: ") + std::string(msg, static_cast<size_t>(len)));
  }

private:
  std::vector<std::string>* out_;
};

std::string fmt(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

// Convex hull of points in the x/z plane (monotone chain), counter-clockwise.
std::vector<Vec2> hull2D(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

void boxCorners(const Mat4& toWorld, Vec3 center, Vec3 size, Vec3 out[8]) {
  Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = Vec3(toWorld * Vec4(local, 1.0f));
  }
}

// The twelve triangles of a box whose corners come from boxCorners().
constexpr int kBoxTris[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

struct RecastBuild {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastBuild() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Packs the poly mesh (and the links) into Detour tile data; nullptr on failure.
unsigned char* packTile(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, const rcConfig& cfg,
                        const NavBuildSettings& s, const std::vector<NavLinkSpec>& links, int& size) {
  std::vector<float> linkVerts;
  std::vector<float> linkRad;
  std::vector<unsigned char> linkDir, linkArea;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
  for (size_t i = 0; i < links.size(); ++i) {
    const NavLinkSpec& l = links[i];
    linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    linkRad.push_back(std::max(s.agentRadius, s.cellSize * 2.0f));
    linkDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkArea.push_back(static_cast<unsigned char>(l.area));
    linkFlags.push_back(static_cast<unsigned short>(1u << l.area));
    linkIds.push_back(static_cast<unsigned int>(i));
  }
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = pm.verts;
  p.vertCount = pm.nverts;
  p.polys = pm.polys;
  p.polyAreas = pm.areas;
  p.polyFlags = pm.flags;
  p.polyCount = pm.npolys;
  p.nvp = pm.nvp;
  p.detailMeshes = dm.meshes;
  p.detailVerts = dm.verts;
  p.detailVertsCount = dm.nverts;
  p.detailTris = dm.tris;
  p.detailTriCount = dm.ntris;
  p.offMeshConVerts = linkVerts.data();
  p.offMeshConRad = linkRad.data();
  p.offMeshConDir = linkDir.data();
  p.offMeshConAreas = linkArea.data();
  p.offMeshConFlags = linkFlags.data();
  p.offMeshConUserID = linkIds.data();
  p.offMeshConCount = static_cast<int>(links.size());
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, pm.bmin);
  rcVcopy(p.bmax, pm.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&p, &data, &size)) return nullptr;
  return data;
}

}  // namespace

// ---- Geometry ----------------------------------------------------------------------------

void NavGeometry::addTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices, int area) {
  addTriangles(Mat4(1.0f), vertices, indices, area);
}

void NavGeometry::addTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices,
                               const std::vector<int>& indices, int area) {
  int base = static_cast<int>(verts_.size() / 3);
  for (Vec3 v : vertices) {
    Vec3 w(toWorld * Vec4(v, 1.0f));
    verts_.insert(verts_.end(), {w.x, w.y, w.z});
  }
  int n = static_cast<int>(vertices.size());
  area = std::clamp(area, 0, kNavAreaCount - 1);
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
  for (Vec2 p : hull2D(flat)) carve.footprint.insert(carve.footprint.end(), {p.x, carve.minY, p.y});
  if (carve.footprint.size() >= 9) carves_.push_back(std::move(carve));
}

void NavGeometry::clear() {
  verts_.clear();
  tris_.clear();
  areas_.clear();
  carves_.clear();
}

bool NavGeometry::hasWalkable() const {
  return std::any_of(areas_.begin(), areas_.end(), [](int a) { return a != kSolid; });
}

// ---- Build -------------------------------------------------------------------------------

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geo, const std::vector<NavLinkSpec>& links,
                                        const NavBuildSettings& settings, NavBuildStats* statsOut) {
  auto t0 = std::chrono::steady_clock::now();
  NavBuildStats localStats;
  NavBuildStats& stats = statsOut ? *statsOut : localStats;
  stats = NavBuildStats{};
  stats.inputTriangles = geo.triangleCount();
  auto finish = [&](std::unique_ptr<NavMesh> m) {
    stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (m) {
      stats.polygons = m->polygonCount();
      stats.links = static_cast<int>(m->links_.size());
    }
    return m;
  };
  if (!geo.hasWalkable()) return finish(nullptr);

  NavBuildSettings s = settings;
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.agentSlope = std::clamp(s.agentSlope, 0.0f, 89.9f);
  s.agentRadius = std::max(s.agentRadius, 0.0f);
  s.agentHeight = std::max(s.agentHeight, s.cellHeight);
  s.agentClimb = std::max(s.agentClimb, 0.0f);

  BuildContext ctx(&stats.warnings);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;

  const std::vector<float>& verts = geo.vertices();
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = geo.triangleCount();
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  // A margin so that geometry on the bounds still rasterises fully.
  for (int i : {0, 2}) {
    cfg.bmin[i] -= cfg.cs;
    cfg.bmax[i] += cfg.cs;
  }
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Triangle areas: walkable sources keep only their flat faces. Recast decides flatness
  // from the winding; ours may come either way round, so the test uses |normal.y|.
  const float walkableCos = std::cos(s.agentSlope * kDeg2Rad);
  std::vector<unsigned char> triAreas(static_cast<size_t>(ntris));
  const std::vector<int>& tris = geo.triangles();
  for (int i = 0; i < ntris; ++i) {
    int area = geo.areas()[static_cast<size_t>(i)];
    if (area == NavGeometry::kSolid) {
      triAreas[static_cast<size_t>(i)] = RC_NULL_AREA;
      continue;
    }
    Vec3 a = toVec(&verts[static_cast<size_t>(tris[i * 3]) * 3]);
    Vec3 b = toVec(&verts[static_cast<size_t>(tris[i * 3 + 1]) * 3]);
    Vec3 c = toVec(&verts[static_cast<size_t>(tris[i * 3 + 2]) * 3]);
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    bool flat = len > 1e-12f && std::abs(n.y) / len >= walkableCos;
    triAreas[static_cast<size_t>(i)] = flat ? toRecastArea(area) : RC_NULL_AREA;
  }
  // Walkable triangles go in first: where a solid span later merges with one, the solid
  // (taller) span's own area wins, so the tops of walls never become ground.
  std::vector<int> order(static_cast<size_t>(ntris));
  for (int i = 0; i < ntris; ++i) order[static_cast<size_t>(i)] = i;
  std::stable_partition(order.begin(), order.end(), [&](int i) { return geo.areas()[static_cast<size_t>(i)] != NavGeometry::kSolid; });
  std::vector<int> orderedTris(static_cast<size_t>(ntris) * 3);
  std::vector<unsigned char> orderedAreas(static_cast<size_t>(ntris));
  for (size_t k = 0; k < order.size(); ++k) {
    int i = order[k];
    std::memcpy(&orderedTris[k * 3], &tris[static_cast<size_t>(i) * 3], 3 * sizeof(int));
    orderedAreas[k] = triAreas[static_cast<size_t>(i)];
  }

  RecastBuild rb;
  rb.solid = rcAllocHeightfield();
  if (!rb.solid || !rcCreateHeightfield(&ctx, *rb.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return finish(nullptr);
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, orderedTris.data(), orderedAreas.data(), ntris, *rb.solid,
                            cfg.walkableClimb))
    return finish(nullptr);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rb.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rb.solid);

  rb.chf = rcAllocCompactHeightfield();
  if (!rb.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.solid, *rb.chf))
    return finish(nullptr);
  // Carve before eroding, so agents keep their radius from obstacles as from walls.
  for (const NavGeometry::Carve& c : geo.carves())
    rcMarkConvexPolyArea(&ctx, c.footprint.data(), static_cast<int>(c.footprint.size() / 3), c.minY - s.agentClimb,
                         c.maxY, RC_NULL_AREA, *rb.chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rb.chf)) return finish(nullptr);
  if (!rcBuildDistanceField(&ctx, *rb.chf)) return finish(nullptr);
  if (!rcBuildRegions(&ctx, *rb.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return finish(nullptr);
  rb.cset = rcAllocContourSet();
  if (!rb.cset || !rcBuildContours(&ctx, *rb.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rb.cset))
    return finish(nullptr);
  rb.pmesh = rcAllocPolyMesh();
  if (!rb.pmesh || !rcBuildPolyMesh(&ctx, *rb.cset, cfg.maxVertsPerPoly, *rb.pmesh)) return finish(nullptr);
  rb.dmesh = rcAllocPolyMeshDetail();
  if (!rb.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *rb.pmesh, *rb.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *rb.dmesh))
    return finish(nullptr);
  if (rb.pmesh->npolys == 0) return finish(nullptr);  // everything eroded away
  if (rb.pmesh->nverts >= 0xffff) {
    stats.warnings.push_back("navigation mesh too large for one tile: raise cellSize");
    return finish(nullptr);
  }
  for (int i = 0; i < rb.pmesh->npolys; ++i) {
    int area = rb.pmesh->areas[i] - 1;  // back to our numbering
    rb.pmesh->areas[i] = static_cast<unsigned char>(area);
    rb.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  std::unique_ptr<NavMesh> m(new NavMesh());
  m->settings_ = s;
  m->polys_.resize(kMaxPathPolys);
  m->cornerVerts_.resize(kMaxCorners * 3);
  m->cornerFlags_.resize(kMaxCorners);

  auto makeMesh = [&](const std::vector<NavLinkSpec>& withLinks) -> bool {
    int size = 0;
    unsigned char* data = packTile(*rb.pmesh, *rb.dmesh, cfg, s, withLinks, size);
    if (!data) {
      stats.warnings.push_back("navigation: could not pack the mesh tile");
      return false;
    }
    if (m->query_) dtFreeNavMeshQuery(m->query_);
    if (m->mesh_) dtFreeNavMesh(m->mesh_);
    m->query_ = nullptr;
    m->mesh_ = dtAllocNavMesh();
    if (!m->mesh_ || dtStatusFailed(m->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
      if (!m->mesh_) dtFree(data);
      return false;
    }
    m->query_ = dtAllocNavMeshQuery();
    return m->query_ && dtStatusSucceed(m->query_->init(m->mesh_, 4096));
  };
  if (!makeMesh({})) return finish(nullptr);

  // Links are snapped onto the mesh first: agents then walk exactly to a link's start, and
  // the points reported while crossing are the ones the agent really passes.
  if (!links.empty()) {
    dtQueryFilter all;
    all.setIncludeFlags(0xffff);
    Vec3 ext(std::max(s.agentRadius, s.cellSize * 2.0f) * 2.0f, std::max(s.agentClimb, s.cellHeight * 2.0f) + 0.5f,
             std::max(s.agentRadius, s.cellSize * 2.0f) * 2.0f);
    std::vector<NavLinkSpec> snapped;
    for (size_t i = 0; i < links.size(); ++i) {
      NavLinkSpec l = links[i];
      if (l.area < 0 || l.area >= kNavAreaCount || l.area == kNavAreaNotWalkable) {
        stats.warnings.push_back("off-mesh link " + std::to_string(i) + ": area " + std::to_string(l.area) +
                                 " is not a walkable area; using " + std::to_string(kNavAreaJump));
        l.area = kNavAreaJump;
      }
      dtPolyRef a = 0, b = 0;
      Vec3 pa, pb;
      bool okA = m->nearest(l.start, ext, all, a, pa);
      bool okB = m->nearest(l.end, ext, all, b, pb);
      if (!okA || !okB) {
        stats.warnings.push_back("off-mesh link " + std::to_string(i) + ": " + (okA ? "end " + fmt(l.end) : "start " + fmt(l.start)) +
                                 " is not on the navigation mesh; link dropped");
        continue;
      }
      l.start = pa;
      l.end = pb;
      snapped.push_back(l);
    }
    if (!snapped.empty()) {
      if (!makeMesh(snapped)) return finish(nullptr);
      m->links_ = std::move(snapped);
    }
  }
  return finish(std::move(m));
}

NavMesh::~NavMesh() {
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
}

// ---- Queries -----------------------------------------------------------------------------

int NavMesh::polygonCount() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
  if (!tile || !tile->header) return 0;
  return tile->header->polyCount - tile->header->offMeshConCount;
}

NavMeshTriangles NavMesh::triangles() const {
  NavMeshTriangles out;
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
  if (!tile || !tile->header) return out;
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& poly = tile->polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) continue;
    const dtPolyDetail& pd = tile->detailMeshes[i];
    for (int j = 0; j < pd.triCount; ++j) {
      const unsigned char* t = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
      for (int k = 0; k < 3; ++k) {
        const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                               : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
        out.vertices.push_back(toVec(v));
      }
      out.areas.push_back(poly.getArea());
    }
  }
  return out;
}

Vec3 NavMesh::searchExtents() const {
  float h = std::max(1.0f, settings_.agentRadius * 2.0f);
  return Vec3(h, std::max(2.0f, settings_.agentHeight), h);
}

void NavMesh::makeFilter(int areaMask, dtQueryFilter& f) const {
  f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
  f.setExcludeFlags(0);
  for (int a = 0; a < kNavAreaCount; ++a)
    f.setAreaCost(a, a < static_cast<int>(settings_.areaCosts.size()) ? std::max(settings_.areaCosts[static_cast<size_t>(a)], 0.01f) : 1.0f);
}

bool NavMesh::nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, dtPolyRef& ref, Vec3& onMesh) const {
  ref = 0;
  float pt[3];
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
  bool partial = (st & DT_PARTIAL_RESULT) || polys_[static_cast<size_t>(n - 1)] != endRef;
  if (partial) {
    float c[3];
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
  if (!(maxDistance > 0)) return std::nullopt;
  dtQueryFilter filter;
  makeFilter(areaMask, filter);
  dtPolyRef ref;
  Vec3 at;
  if (!nearest(p, Vec3(maxDistance), filter, ref, at)) return std::nullopt;
  float d = glm::distance(p, at);
  if (d > maxDistance) return std::nullopt;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  return NavHit{at, d, poly->getArea()};
}

float NavMesh::straightPathLength(Vec3 start, Vec3 end, const dtPolyRef* polys, int count) const {
  if (count <= 0) return 0;
  int nc = 0;
  query_->findStraightPath(&start.x, &end.x, polys, count, cornerVerts_.data(), cornerFlags_.data(), nullptr, &nc,
                           kMaxCorners, 0);
  float d = 0;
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
