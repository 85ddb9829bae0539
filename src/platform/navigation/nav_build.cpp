// The Recast build. An ordinary level is one tile. A very large one is cut into square
// tiles (with a border so that erosion and regions agree across seams) built on worker
// threads and packed into one Detour mesh in tile order, so the result does not depend on
// the threads' timing. Tiles are not the default: the polygons cut at the seams make path
// queries about a third slower, which costs more over a level's life than the build saves.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/navigation/nav_mesh.h"

namespace platform::detail {

namespace {

// Bounds on what is built (see NavMesh::build): a level larger than these is a content
// mistake, and Recast itself would overflow its int grid sizes or allocate gigabytes.
constexpr float kMaxNavCoordinate = 1e6f;  // metres from the origin
constexpr int kMaxNavGridCells = 1 << 15;  // cells a side, the whole level
constexpr int kMaxNavTileCells = 4096;     // cells a side of one tile (its grid is allocated whole)
constexpr int kMaxNavTiles = 1 << 12;      // the mesh's references leave few polygon bits beyond this

// Recast area ids reserve 0 for "nothing here"; ours start at 0, so they are stored shifted.
unsigned char toRecastArea(int area) {
  return area == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

std::string fmt(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
int log2i(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

// Keeps Recast's own complaints so that a failed build says why.
class BuildContext : public rcContext {
public:
  BuildContext() : rcContext(true) {}
  std::vector<std::string> messages;

protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_PROGRESS) messages.push_back("recast: " + std::string(msg, static_cast<size_t>(len)));
  }
};

// Everything the tiles share, prepared once.
struct Shared {
  rcConfig base;  // cell sizes, agent limits, simplification; bounds are the whole level
  int tileCells = 0;
  int border = 0;  // cells around each tile (0 when the level is one tile)
  int tilesX = 1, tilesZ = 1;
  const std::vector<float>* verts = nullptr;
  std::vector<int> tris;                // walkable triangles first (see build())
  std::vector<unsigned char> areas;     // Recast areas, one per triangle of `tris`
  std::vector<float> triBounds;         // min x, min z, max x, max z per triangle
  int firstSolid = 0;                   // index in `tris` of the first triangle of a solid source
  const std::vector<NavGeometry::Block>* blocks = nullptr;
  const std::vector<NavGeometry::Carve>* carves = nullptr;
  float carveDrop = 0;                  // carving reaches this far below a box
};

struct Tile {
  int tx = 0, tz = 0;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  std::vector<std::string> messages;
  ~Tile() {
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

struct Scratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  ~Scratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
  }
};

bool overlaps(const float* b, float minx, float minz, float maxx, float maxz) {
  return b[0] <= maxx && b[2] >= minx && b[1] <= maxz && b[3] >= minz;
}

// Runs the Recast pipeline on one tile; leaves the poly meshes in `t` (null when empty).
void buildTile(const Shared& in, Tile& t) {
  BuildContext ctx;
  rcConfig cfg = in.base;
  const float tileSize = static_cast<float>(in.tileCells) * cfg.cs;
  if (in.tilesX * in.tilesZ > 1) {
    cfg.width = cfg.height = in.tileCells + in.border * 2;
    cfg.borderSize = in.border;
    cfg.bmin[0] = in.base.bmin[0] + static_cast<float>(t.tx) * tileSize - static_cast<float>(in.border) * cfg.cs;
    cfg.bmin[2] = in.base.bmin[2] + static_cast<float>(t.tz) * tileSize - static_cast<float>(in.border) * cfg.cs;
    cfg.bmax[0] = in.base.bmin[0] + static_cast<float>(t.tx + 1) * tileSize + static_cast<float>(in.border) * cfg.cs;
    cfg.bmax[2] = in.base.bmin[2] + static_cast<float>(t.tz + 1) * tileSize + static_cast<float>(in.border) * cfg.cs;
  }
  // Only the triangles over this tile, in the shared order.
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  int firstSolid = 0;
  const int ntris = static_cast<int>(in.areas.size());
  for (int i = 0; i < ntris; ++i) {
    if (i == in.firstSolid) firstSolid = static_cast<int>(areas.size());
    if (!overlaps(&in.triBounds[static_cast<size_t>(i) * 4], cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2])) continue;
    tris.insert(tris.end(), &in.tris[static_cast<size_t>(i) * 3], &in.tris[static_cast<size_t>(i) * 3] + 3);
    areas.push_back(in.areas[static_cast<size_t>(i)]);
  }
  if (in.firstSolid >= ntris) firstSolid = static_cast<int>(areas.size());
  std::vector<const NavGeometry::Block*> blocks;
  for (const NavGeometry::Block& b : *in.blocks)
    if (b.min.x <= cfg.bmax[0] && b.max.x >= cfg.bmin[0] && b.min.z <= cfg.bmax[2] && b.max.z >= cfg.bmin[2]) blocks.push_back(&b);
  bool walkable = std::any_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; }) ||
                  std::any_of(blocks.begin(), blocks.end(), [](const NavGeometry::Block* b) { return b->area != NavGeometry::kSolid; });
  if (!walkable) return;

  Scratch sc;
  const int nverts = static_cast<int>(in.verts->size() / 3);
  sc.solid = rcAllocHeightfield();
  if (!sc.solid || !rcCreateHeightfield(&ctx, *sc.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return;
  // Walkable sources go in first: where a solid span later merges with one, the solid
  // (taller) span's own area wins, so the tops of walls never become ground.
  auto addBlocks = [&](bool solid) {
    for (const NavGeometry::Block* b : blocks) {
      if ((b->area == NavGeometry::kSolid) != solid) continue;
      const float ics = 1.0f / cfg.cs, ich = 1.0f / cfg.ch;
      int x0 = std::max(0, static_cast<int>(std::floor((b->min.x - cfg.bmin[0]) * ics)));
      int x1 = std::min(cfg.width - 1, static_cast<int>(std::ceil((b->max.x - cfg.bmin[0]) * ics)) - 1);
      int z0 = std::max(0, static_cast<int>(std::floor((b->min.z - cfg.bmin[2]) * ics)));
      int z1 = std::min(cfg.height - 1, static_cast<int>(std::ceil((b->max.z - cfg.bmin[2]) * ics)) - 1);
      float y0 = b->min.y - cfg.bmin[1], y1 = b->max.y - cfg.bmin[1];
      if (y1 < 0 || y0 > cfg.bmax[1] - cfg.bmin[1]) continue;
      int smin = std::clamp(static_cast<int>(std::floor(y0 * ich)), 0, RC_SPAN_MAX_HEIGHT);
      int smax = std::clamp(static_cast<int>(std::ceil(y1 * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
      unsigned char area = toRecastArea(b->area);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
          if (!rcAddSpan(&ctx, *sc.solid, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                         cfg.walkableClimb))
            return false;
    }
    return true;
  };
  auto rasterize = [&](int from, int to) {
    return to <= from || rcRasterizeTriangles(&ctx, in.verts->data(), nverts, tris.data() + from * 3, areas.data() + from,
                                              to - from, *sc.solid, cfg.walkableClimb);
  };
  const int count = static_cast<int>(areas.size());
  if (!addBlocks(false) || !rasterize(0, firstSolid) || !addBlocks(true) || !rasterize(firstSolid, count)) return;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *sc.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *sc.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *sc.solid);
  sc.chf = rcAllocCompactHeightfield();
  if (!sc.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *sc.solid, *sc.chf)) return;
  rcFreeHeightField(sc.solid);
  sc.solid = nullptr;
  // Carve before eroding, so agents keep their radius from obstacles as from walls.
  for (const NavGeometry::Carve& c : *in.carves)
    rcMarkConvexPolyArea(&ctx, c.footprint.data(), static_cast<int>(c.footprint.size() / 3), c.minY - in.carveDrop, c.maxY,
                         RC_NULL_AREA, *sc.chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *sc.chf)) return;
  if (!rcBuildDistanceField(&ctx, *sc.chf)) return;
  if (!rcBuildRegions(&ctx, *sc.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return;
  sc.cset = rcAllocContourSet();
  if (!sc.cset || !rcBuildContours(&ctx, *sc.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *sc.cset)) return;
  if (sc.cset->nconts == 0) return;
  t.pmesh = rcAllocPolyMesh();
  if (!t.pmesh || !rcBuildPolyMesh(&ctx, *sc.cset, cfg.maxVertsPerPoly, *t.pmesh)) return;
  t.dmesh = rcAllocPolyMeshDetail();
  if (!t.dmesh || !rcBuildPolyMeshDetail(&ctx, *t.pmesh, *sc.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *t.dmesh))
    return;
  t.pmesh->bmin[1] -= cfg.ch * 0.5f;  // the half cell of the grid's offset
  t.pmesh->bmax[1] -= cfg.ch * 0.5f;
  for (int i = 0; i < t.dmesh->nverts; ++i) t.dmesh->verts[i * 3 + 1] -= cfg.ch * 0.5f;
  for (int i = 0; i < t.pmesh->npolys; ++i) {
    int area = t.pmesh->areas[i] - 1;  // back to our numbering
    t.pmesh->areas[i] = static_cast<unsigned char>(area);
    t.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }
  t.messages = std::move(ctx.messages);
}

// Packs a tile (and the links that start in it) into Detour tile data; nullptr on failure.
unsigned char* packTile(const Tile& t, const rcConfig& cfg, const NavBuildSettings& s,
                        const std::vector<NavLinkDesc>& links, int& size) {
  std::vector<float> linkVerts, linkRad;
  std::vector<unsigned char> linkDir, linkArea;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
  for (size_t i = 0; i < links.size(); ++i) {
    const NavLinkDesc& l = links[i];
    linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    linkRad.push_back(std::max(s.agentRadius, s.cellSize * 2.0f));
    linkDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkArea.push_back(static_cast<unsigned char>(l.area));
    linkFlags.push_back(static_cast<unsigned short>(1u << l.area));
    linkIds.push_back(static_cast<unsigned int>(i));
  }
  const rcPolyMesh& pm = *t.pmesh;
  const rcPolyMeshDetail& dm = *t.dmesh;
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
  // Every tile sees every link; Detour keeps those whose start lies in the tile.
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
  p.tileX = t.tx;
  p.tileY = t.tz;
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

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geo, const std::vector<NavLinkDesc>& links,
                                        const NavBuildSettings& settings, NavBuildStats* statsOut) {
  auto t0 = std::chrono::steady_clock::now();
  NavBuildStats localStats;
  NavBuildStats& stats = statsOut ? *statsOut : localStats;
  stats = NavBuildStats{};
  stats.inputTriangles = geo.triangleCount() + 12 * geo.blockCount();
  auto finish = [&](std::unique_ptr<NavMesh> m) {
    stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (m) {
      stats.polygons = m->polygonCount();
      stats.links = static_cast<int>(m->links_.size());
    }
    return m;
  };
  if (!geo.hasWalkable()) return finish(nullptr);
  auto refuse = [&](std::string why) {
    stats.errors.push_back("navigation: " + why + "; no navigation mesh is built");
    return finish(nullptr);
  };

  // Recast sizes its grids from the bounds with int arithmetic and allocates them whole, so
  // a far-flung or non-finite vertex (a box of size -1e9) overflows or exhausts memory
  // instead of failing: the bounds and the grid are checked first.
  auto fits = [](Vec3 v) {
    return std::abs(v.x) <= kMaxNavCoordinate && std::abs(v.y) <= kMaxNavCoordinate && std::abs(v.z) <= kMaxNavCoordinate;
  };
  for (size_t i = 0; i + 2 < geo.vertices().size(); i += 3)
    if (!fits(toVec(&geo.vertices()[i])))
      return refuse("a walkable or obstacle vertex at " + fmt(toVec(&geo.vertices()[i])) + " is not finite or beyond " +
                    std::to_string(static_cast<int>(kMaxNavCoordinate)) + " m");
  for (const NavGeometry::Block& b : geo.blocks())
    if (!fits(b.min) || !fits(b.max) || b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z)
      return refuse("a walkable or obstacle box from " + fmt(b.min) + " to " + fmt(b.max) + " is not finite or beyond " +
                    std::to_string(static_cast<int>(kMaxNavCoordinate)) + " m");
  for (float v : {settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight, settings.agentClimb,
                  settings.agentSlope})
    if (!std::isfinite(v)) return refuse("a build setting is not a finite number");

  NavBuildSettings s = settings;
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.agentSlope = std::clamp(s.agentSlope, 0.0f, 89.9f);
  s.agentRadius = std::max(s.agentRadius, 0.0f);
  s.agentHeight = std::max(s.agentHeight, s.cellHeight);
  s.agentClimb = std::max(s.agentClimb, 0.0f);
  s.tileCells = std::clamp(s.tileCells, 16, kMaxNavTileCells);

  Shared in;
  rcConfig& cfg = in.base;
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
  in.carveDrop = s.agentClimb;
  in.carves = &geo.carves();
  in.verts = &geo.vertices();
  in.blocks = &geo.blocks();

  const std::vector<float>& verts = geo.vertices();
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = geo.triangleCount();
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (int i = 0; i < nverts; ++i) {
    lo = glm::min(lo, toVec(&verts[static_cast<size_t>(i) * 3]));
    hi = glm::max(hi, toVec(&verts[static_cast<size_t>(i) * 3]));
  }
  for (const NavGeometry::Block& b : geo.blocks()) {
    lo = glm::min(lo, b.min);
    hi = glm::max(hi, b.max);
  }
  rcVcopy(cfg.bmin, &lo.x);
  rcVcopy(cfg.bmax, &hi.x);
  for (int i : {0, 2}) {  // a margin so that geometry on the bounds still rasterises fully
    cfg.bmin[i] -= cfg.cs;
    cfg.bmax[i] += cfg.cs;
  }
  cfg.bmax[1] += s.agentHeight;
  // Recast rounds span tops up to the next cell, and a top that lies exactly on a cell
  // boundary (most floors) rounds up a whole cell on float noise. Half a cell of offset
  // keeps those tops mid-cell; the finished mesh is lowered by the same half cell (see
  // below), so floors on the cell grid come out exact and the rest within half a cell.
  cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch * 0.5f;
  const double cellsX = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs);
  const double cellsZ = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
  if (cellsX > kMaxNavGridCells || cellsZ > kMaxNavGridCells)
    return refuse("the geometry spans " + fmt(hi - lo) + " m, more than " + std::to_string(kMaxNavGridCells) +
                  " cells a side at cellSize " + std::to_string(cfg.cs) + "; raise cellSize or shrink the level");
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  in.tileCells = s.tileCells;
  in.tilesX = (cfg.width + in.tileCells - 1) / in.tileCells;
  in.tilesZ = (cfg.height + in.tileCells - 1) / in.tileCells;
  if (in.tilesX * in.tilesZ > kMaxNavTiles)
    return refuse("the geometry needs " + std::to_string(in.tilesX * in.tilesZ) + " tiles, more than " +
                  std::to_string(kMaxNavTiles) + "; raise cellSize or tileCells");
  in.border = in.tilesX * in.tilesZ > 1 ? cfg.walkableRadius + 3 : 0;

  // Triangle areas: walkable sources keep only their flat faces. Recast decides flatness
  // from the winding; ours may come either way round, so the test uses |normal.y|.
  // Walkable sources come first (see buildTile).
  const float walkableCos = std::cos(s.agentSlope * kDeg2Rad);
  const std::vector<int>& tris = geo.triangles();
  std::vector<int> order(static_cast<size_t>(ntris));
  for (int i = 0; i < ntris; ++i) order[static_cast<size_t>(i)] = i;
  std::stable_partition(order.begin(), order.end(),
                        [&](int i) { return geo.areas()[static_cast<size_t>(i)] != NavGeometry::kSolid; });
  in.firstSolid = ntris;
  for (int i : order) {
    if (geo.areas()[static_cast<size_t>(i)] == NavGeometry::kSolid && in.firstSolid == ntris)
      in.firstSolid = static_cast<int>(in.areas.size());
    const int* t = &tris[static_cast<size_t>(i) * 3];
    Vec3 a = toVec(&verts[static_cast<size_t>(t[0]) * 3]);
    Vec3 b = toVec(&verts[static_cast<size_t>(t[1]) * 3]);
    Vec3 c = toVec(&verts[static_cast<size_t>(t[2]) * 3]);
    int area = geo.areas()[static_cast<size_t>(i)];
    unsigned char ra = RC_NULL_AREA;
    if (area != NavGeometry::kSolid) {
      Vec3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      if (len > 1e-12f && std::abs(n.y) / len >= walkableCos) ra = toRecastArea(area);
    }
    in.tris.insert(in.tris.end(), t, t + 3);
    in.areas.push_back(ra);
    in.triBounds.insert(in.triBounds.end(), {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                             std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
  }

  // Build the tiles, in parallel when there are several.
  const int tileCount = in.tilesX * in.tilesZ;
  std::vector<Tile> tiles(static_cast<size_t>(tileCount));
  for (int i = 0; i < tileCount; ++i) {
    tiles[static_cast<size_t>(i)].tx = i % in.tilesX;
    tiles[static_cast<size_t>(i)].tz = i / in.tilesX;
  }
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < tileCount;) buildTile(in, tiles[static_cast<size_t>(i)]);
  };
  const int threads = std::min<int>(tileCount, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& th : pool) th.join();

  int maxPolys = 0;
  bool any = false;
  for (Tile& t : tiles) {
    for (auto& m : t.messages) stats.warnings.push_back(m);
    if (!t.pmesh || !t.dmesh || t.pmesh->npolys == 0) continue;
    if (t.pmesh->nverts >= 0xffff) {
      stats.warnings.push_back("navigation: a tile has too many vertices; raise cellSize");
      return finish(nullptr);
    }
    any = true;
    maxPolys = std::max(maxPolys, t.pmesh->npolys);
  }
  if (!any) return finish(nullptr);  // everything eroded away
  const int tileBits = log2i(nextPow2(tileCount));
  const int polyBits = log2i(nextPow2(maxPolys + static_cast<int>(links.size())));
  if (tileBits + polyBits > 22) {
    stats.warnings.push_back("navigation: the level is too large for the mesh's references; raise cellSize");
    return finish(nullptr);
  }

  std::unique_ptr<NavMesh> m(new NavMesh());
  m->settings_ = s;
  m->polys_.resize(kMaxPathPolys);
  m->cornerVerts_.resize(kMaxCorners * 3);
  m->cornerFlags_.resize(kMaxCorners);

  auto makeMesh = [&](const std::vector<NavLinkDesc>& withLinks) -> bool {
    if (m->query_) dtFreeNavMeshQuery(m->query_);
    if (m->mesh_) dtFreeNavMesh(m->mesh_);
    m->query_ = nullptr;
    m->mesh_ = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = params.tileHeight = static_cast<float>(in.tileCells) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!m->mesh_ || dtStatusFailed(m->mesh_->init(&params))) return false;
    for (const Tile& t : tiles) {
      if (!t.pmesh || !t.dmesh || t.pmesh->npolys == 0) continue;
      int size = 0;
      unsigned char* data = packTile(t, cfg, s, withLinks, size);
      if (!data) {
        stats.warnings.push_back("navigation: could not pack a mesh tile");
        return false;
      }
      if (dtStatusFailed(m->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return false;
      }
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
    const float reach = std::max(s.agentRadius, s.cellSize * 2.0f) * 2.0f;
    Vec3 ext(reach, std::max(s.agentClimb, s.cellHeight * 2.0f) + 0.5f, reach);
    std::vector<NavLinkDesc> snapped;
    for (size_t i = 0; i < links.size(); ++i) {
      NavLinkDesc l = links[i];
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
        stats.warnings.push_back("off-mesh link " + std::to_string(i) + ": " +
                                 (okA ? "end " + fmt(l.end) : "start " + fmt(l.start)) +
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

}  // namespace platform::detail
