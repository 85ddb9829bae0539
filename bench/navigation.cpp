// Navigation costs against raw Recast/Detour on the same level, a 100 x 100 m floor with 40
// walls: path queries (platform vs the bare Detour calls on a mesh built the plain way),
// 200 agents per frame (platform vs DetourCrowd with high-quality avoidance), and building
// the mesh (a whole scene load vs the bare single-tile Recast build).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene_store.h"

using namespace platform;
using platform::detail::NavGeometry;
using platform::detail::NavMesh;

namespace {

// Size holds full edge lengths, not half extents, so a wall 3 m high centred at y = 1.5 stands on
// y = 0. Three builders turn this list into platform geometry, raw triangles and scene JSON.
struct WallBox {
  Vec3 center, size;
};

// Forty walls, 1 m thick and 3 m high, 6 to 14 m long, alternating direction, on a jittered
// grid so that paths have to wind between them.
std::vector<WallBox> levelWalls() {
  // The fixed seed makes each call return the same walls, which the level builders rely on because
  // they call this separately. Changing the number or order of draws moves the walls.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-2.0f, 2.0f), len(6.0f, 14.0f);
  std::vector<WallBox> walls;
  for (int i = 0; i < 40; ++i) {
    // Eight columns 12 m apart run from x = -42 to 42, five rows 20 m apart from z = -40 to 40.
    // Wall 13 falls in column 5 and row 1, at (18, -20) before the jitter.
    float x = -42.0f + static_cast<float>(i % 8) * 12.0f + jitter(rng);
    float z = -40.0f + static_cast<float>(i / 8) * 20.0f + jitter(rng);
    float l = len(rng);
    Vec3 size = (i % 2) ? Vec3(1, 3, l) : Vec3(l, 3, 1);
    walls.push_back({Vec3(x, 1.5f, z), size});
  }
  return walls;
}

NavGeometry levelGeometry() {
  NavGeometry g;
  g.addBox(Mat4(1.0f), Vec3(0, -0.1f, 0), Vec3(100, 0.2f, 100));
  for (const WallBox& w : levelWalls()) g.addObstacle(Mat4(1.0f), w.center, w.size);
  return g;
}

std::vector<Vec3> meshPoints(int n, unsigned seed);
// The level as a plain triangle soup, twelve triangles a box, for the raw builds.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
};
Soup levelSoup() {
  Soup s;
  auto box = [&](Vec3 c, Vec3 size) {
    int base = static_cast<int>(s.verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (+x,
      // -y, +z). kTris depends on this numbering; for instance 2, 6, 7 lies on the top face with
      // its normal pointing up.
      Vec3 p = c + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
      s.verts.insert(s.verts.end(), {p.x, p.y, p.z});
    }
    // Wound so that outward faces are counter-clockwise seen from outside, as Recast expects.
    static constexpr int kTris[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    for (int k : kTris) s.tris.push_back(base + k);
  };
  box(Vec3(0, -0.1f, 0), Vec3(100, 0.2f, 100));
  for (const WallBox& w : levelWalls()) box(w.center, w.size);
  return s;
}
// The caller owns the returned mesh and must release it with dtFreeNavMesh.
dtNavMesh* rawBuild(const Soup& soup);

Json levelScene(int agents) {
  Json objects = Json::array();
  objects.push_back({{"name", "Floor"},
                     {"position", {0, -0.1, 0}},
                     {"components", Json::array({{{"type", "NavWalkable"}, {"size", {100, 0.2, 100}}}})}});
  int i = 0;
  for (const WallBox& w : levelWalls())
    objects.push_back({{"name", "Wall" + std::to_string(i++)},
                       {"position", {w.center.x, w.center.y, w.center.z}},
                       {"components", Json::array({{{"type", "NavObstacle"}, {"size", {w.size.x, w.size.y, w.size.z}}}})}});
  int a = 0;
  // The raw crowd benchmark also uses seed 3, so agents start from the same points in both.
  for (Vec3 p : meshPoints(agents, 3))
    objects.push_back({{"name", "Agent" + std::to_string(a++)},
                       {"position", {p.x, p.y, p.z}},
                       {"components", Json::array({{{"type", "NavAgent"}}})}});
  return Json{{"objects", objects}};
}

const NavMesh& sharedMesh() {
  // Built on first use and kept for the whole run. The benchmarks reach it outside their timed
  // loops, so its build cost is in none of the timings.
  static std::unique_ptr<NavMesh> mesh = NavMesh::build(levelGeometry(), {}, NavBuildSettings{});
  return *mesh;
}

// Random pairs of mesh points joined by a complete path.
std::vector<std::pair<Vec3, Vec3>> queryPairs(NavMesh& mesh, int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-48.0f, 48.0f);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  NavPath p;
  while (static_cast<int>(pairs.size()) < n) {
    Vec3 a(u(rng), 0, u(rng)), b(u(rng), 0, u(rng));
    // A pair whose path fails or is only partial is dropped and another drawn; the loop ends only
    // once n pairs have been accepted.
    if (mesh.calculatePath(a, b, kNavAllAreas, p) && p.status == NavPathStatus::Complete) pairs.emplace_back(a, b);
  }
  return pairs;
}

// ---- Path queries --------------------------------------------------------------------------

void BM_PathQuery_Platform(benchmark::State& st) {
  NavMesh& mesh = const_cast<NavMesh&>(sharedMesh());
  // 256 is a power of two, so i & 255 in the loop walks the pairs in order and wraps from 255 to
  // 0.
  auto pairs = queryPairs(mesh, 256);
  NavPath path;
  size_t i = 0;
  for (auto _ : st) {
    auto& [a, b] = pairs[i++ & 255];
    mesh.calculatePath(a, b, kNavWalkableOnly, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_PathQuery_Platform);

void BM_PathQuery_RawDetour(benchmark::State& st) {
  NavMesh& mesh = const_cast<NavMesh&>(sharedMesh());
  auto pairs = queryPairs(mesh, 256);
  dtNavMesh* raw = rawBuild(levelSoup());
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  q->init(raw, 4096);
  dtQueryFilter filter;
  // rawBuild gives every polygon flag 1, and the filter accepts a polygon only if its flags share
  // a bit with this mask.
  filter.setIncludeFlags(1);
  const float ext[3] = {1, 2, 1};
  // The buffer sizes must agree with the limits passed below, 1024 polygons and 256 corners of
  // three floats, since Detour may write that many.
  std::vector<dtPolyRef> polys(1024);
  std::vector<float> corners(256 * 3);
  std::vector<unsigned char> flags(256);
  size_t i = 0;
  for (auto _ : st) {
    auto& [a, b] = pairs[i++ & 255];
    dtPolyRef sr, er;
    float sp[3], ep[3];
    q->findNearestPoly(&a.x, ext, &filter, &sr, sp);
    q->findNearestPoly(&b.x, ext, &filter, &er, ep);
    int n = 0, nc = 0;
    q->findPath(sr, er, sp, ep, &filter, polys.data(), &n, 1024);
    // findPath yields only a corridor of n polygons; this step pulls it tight into the corner
    // points an agent would walk along.
    q->findStraightPath(sp, ep, polys.data(), n, corners.data(), flags.data(), nullptr, &nc, 256, 0);
    benchmark::DoNotOptimize(nc);
  }
  dtFreeNavMeshQuery(q);
  dtFreeNavMesh(raw);
}
BENCHMARK(BM_PathQuery_RawDetour);

// ---- 200 agents ----------------------------------------------------------------------------

constexpr int kAgents = 200;

std::vector<Vec3> meshPoints(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-46.0f, 46.0f);
  std::vector<Vec3> d;
  const NavMesh& mesh = sharedMesh();
  while (static_cast<int>(d.size()) < n) {
    Vec3 p(u(rng), 0, u(rng));
    // A point with no mesh within 0.5 m is rejected and another drawn; the rest are moved onto the
    // mesh. The same seed gives the same list again.
    if (auto hit = mesh.samplePosition(p, 0.5f, kNavAllAreas)) d.push_back(hit->position);
  }
  return d;
}

// One navigation phase of the frame with 200 agents walking the level; an agent that
// arrives is sent on to the next point of a fixed list.
void BM_Agents200_Platform(benchmark::State& st) {
  Engine engine;
  NavigationModule& nav = installNavigation(engine);
  engine.scenes().loadFromJson(levelScene(kAgents), "level");
  std::vector<NavAgent*> agents = engine.findComponents<NavAgent>();
  auto dest = meshPoints(1024, 5);
  size_t next = 0;
  for (NavAgent* a : agents) a->setDestination(dest[next++ & 1023]);
  // The loop calls the navigation phase directly instead of running whole frames, so the time step
  // is set by hand, to the 1/60 s the raw crowd also gets.
  engine.time().deltaTime = 1.0f / 60.0f;
  for (auto _ : st) {
    nav.afterFrameCalls();
    // Arrival shows as a desired velocity of exactly zero, but an agent on an off-mesh link is
    // left alone even then. Reassigning is timed, as in the raw crowd loop.
    for (NavAgent* a : agents)
      if (a->desiredVelocity() == Vec3(0.0f) && !a->isOnOffMeshLink()) a->setDestination(dest[next++ & 1023]);
  }
  int moving = 0;
  for (NavAgent* a : agents) moving += glm::length(a->velocity()) > 0.5f;
  st.counters["moving"] = moving;
}
BENCHMARK(BM_Agents200_Platform)->Unit(benchmark::kMillisecond);

void BM_Agents200_RawCrowdHighQuality(benchmark::State& st) {
  dtNavMesh* raw = rawBuild(levelSoup());
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(kAgents, 0.5f, raw);
  dtObstacleAvoidanceParams hq;
  // Copying slot 0 first keeps the fields not set below at the crowd's defaults. The result goes
  // into slot 3, which obstacleAvoidanceType must name for agents to use it.
  std::memcpy(&hq, crowd->getObstacleAvoidanceParams(0), sizeof hq);
  hq.velBias = 0.5f;
  hq.adaptiveDivs = 7;
  hq.adaptiveRings = 3;
  hq.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(3, &hq);
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof p);
  p.radius = 0.5f;
  p.height = 2.0f;
  p.maxAcceleration = 8.0f;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2.0f;
  auto dest = meshPoints(1024, 5);
  size_t next = 0;
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float* ext = crowd->getQueryExtents();
  // Snaps the next destination to a polygon and files a request; the path search itself happens in
  // later crowd->update calls, and so inside the timed loop.
  auto target = [&](int idx) {
    Vec3 d = dest[next++ & 1023];
    dtPolyRef ref;
    float at[3];
    crowd->getNavMeshQuery()->findNearestPoly(&d.x, ext, filter, &ref, at);
    crowd->requestMoveTarget(idx, ref, at);
  };
  for (Vec3 start : meshPoints(kAgents, 3)) {
    int idx = crowd->addAgent(&start.x, &p);
    target(idx);
  }
  for (auto _ : st) {
    crowd->update(1.0f / 60.0f, nullptr);
    for (int a = 0; a < kAgents; ++a) {
      const dtCrowdAgent* ag = crowd->getAgent(a);
      // cornerVerts holds just the next few corners, so the last one is the destination only if it
      // carries the END flag. With three corners its position starts at float 6. Arrival means
      // being within 0.3 m of it on the ground plane.
      if (ag->active && ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
          dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) < 0.3f)
        target(a);
    }
  }
  int moving = 0;
  for (int a = 0; a < kAgents; ++a) moving += crowd->getAgent(a)->active && dtVlen(crowd->getAgent(a)->vel) > 0.5f;
  st.counters["moving"] = moving;
  dtFreeCrowd(crowd);
  dtFreeNavMesh(raw);
}
BENCHMARK(BM_Agents200_RawCrowdHighQuality)->Unit(benchmark::kMillisecond);

// ---- Building ------------------------------------------------------------------------------

// The whole scene load: objects from JSON, components, the mesh, the agents placed.
void BM_LevelSceneLoadWithMesh(benchmark::State& st) {
  Engine engine;
  installNavigation(engine);
  // The document is made once, ahead of the loop, so neither building the JSON nor the shared mesh
  // that levelScene needs is timed.
  Json doc = levelScene(10);
  for (auto _ : st) {
    engine.scenes().loadFromJson(doc, "level");
    benchmark::DoNotOptimize(engine.module<NavigationModule>()->polygonCount());
  }
  st.counters["polygons"] = engine.module<NavigationModule>()->polygonCount();
}
BENCHMARK(BM_LevelSceneLoadWithMesh)->Unit(benchmark::kMillisecond);

// The bare single-tile Recast/Detour build of the same triangles with the same settings,
// as the Recast samples do it.
dtNavMesh* rawBuild(const Soup& soup) {
  const NavBuildSettings s;
  rcContext ctx(false);
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Recast counts in cells. Height and radius round up so the agent never gets less room than it
  // needs, and climb rounds down so it never steps higher than allowed: 2 m at 0.15 m cells would
  // give 14, not 13.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Both areas are in cells: isolated regions under 64, an 8 x 8 patch, are dropped, and regions
  // under 400, 20 x 20, are merged into neighbours where possible.
  cfg.minRegionArea = 64;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  const int nv = static_cast<int>(soup.verts.size() / 3), nt = static_cast<int>(soup.tris.size() / 3);
  rcCalcBounds(soup.verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  // Areas start at 0, not walkable, and a triangle is marked only if its normal is close enough to
  // straight up, which is why the winding in levelSoup matters.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt, areas.data());
  rcHeightfield* hf = rcAllocHeightfield();
  rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  // The three filters change which spans are walkable, so they must run before the compact
  // heightfield is built from those spans.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  // Shrinking the walkable area by the agent's radius lets paths treat the agent as a point.
  // Regions are formed from what is left, so this comes first.
  rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
  rcBuildDistanceField(&ctx, *chf);
  rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  rcContourSet* cs = rcAllocContourSet();
  rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cs);
  rcPolyMesh* pm = rcAllocPolyMesh();
  rcBuildPolyMesh(&ctx, *cs, cfg.maxVertsPerPoly, *pm);
  rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
  rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
  // rcBuildPolyMesh leaves the flags at 0, and a polygon without flags passes no query filter, so
  // without this loop queries would find nothing.
  for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = 1;
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof p);
  p.verts = pm->verts;
  p.vertCount = pm->nverts;
  p.polys = pm->polys;
  p.polyAreas = pm->areas;
  p.polyFlags = pm->flags;
  p.polyCount = pm->npolys;
  p.nvp = pm->nvp;
  p.detailMeshes = dm->meshes;
  p.detailVerts = dm->verts;
  p.detailVertsCount = dm->nverts;
  p.detailTris = dm->tris;
  p.detailTriCount = dm->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, pm->bmin);
  rcVcopy(p.bmax, pm->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  dtCreateNavMeshData(&p, &data, &size);
  dtNavMesh* nav = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns data, and dtFreeNavMesh releases it. The Recast
  // structures can go right after, as dtCreateNavMeshData has copied what it needs.
  nav->init(data, size, DT_TILE_FREE_DATA);
  rcFreePolyMeshDetail(dm);
  rcFreePolyMesh(pm);
  rcFreeContourSet(cs);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(hf);
  return nav;
}

void BM_LevelMeshBuild_RawRecast(benchmark::State& st) {
  Soup soup = levelSoup();
  for (auto _ : st) {
    dtNavMesh* nav = rawBuild(soup);
    benchmark::DoNotOptimize(nav);
    // Freeing counts towards the time here, and the platform version likewise destroys its mesh in
    // each pass.
    dtFreeNavMesh(nav);
  }
}
BENCHMARK(BM_LevelMeshBuild_RawRecast)->Unit(benchmark::kMillisecond);

void BM_LevelMeshBuild_Platform(benchmark::State& st) {
  NavGeometry geo = levelGeometry();
  for (auto _ : st) benchmark::DoNotOptimize(NavMesh::build(geo, {}, NavBuildSettings{}));
  st.counters["polygons"] = sharedMesh().polygonCount();
}
BENCHMARK(BM_LevelMeshBuild_Platform)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
