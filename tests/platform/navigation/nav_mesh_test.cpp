// The inner mesh layer: building from boxes, carving, links, and path queries with masks.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/navigation/nav_mesh.h"
#include "nav_geometry_util.h"

using namespace platform;
using platform::detail::NavGeometry;
using platform::detail::NavMesh;

namespace {

// Area ids are bit positions in a query mask, so this one is let through by 1 << 3 = 8.
constexpr int kStripArea = 3;

// Level shapes used by the query table.
void openFloor(NavGeometry& g, std::vector<NavLinkDesc>&) { navtest::addSlab(g, -10, 10, -10, 10); }
// The wall stops 4 m short of the floor's edge at both ends, so there is a way round it on either
// side.
void wallBetween(NavGeometry& g, std::vector<NavLinkDesc>&) {
  navtest::addSlab(g, -10, 10, -10, 10);
  navtest::addWall(g, -0.5f, 0.5f, -6, 6);
}
// The islands face each other over a 2 m gap, from x = -1 to x = 1, with no ground in it.
void twoIslands(NavGeometry& g, std::vector<NavLinkDesc>&) {
  navtest::addSlab(g, -10, -1, -5, 5);
  navtest::addSlab(g, 1, 10, -5, 5);
}
// The link ends lie 1 m inside each island's edge, clear of the strip that agent clearance
// removes. The true makes it usable both ways, and its jump area lets a mask shut it out.
void islandsWithLink(NavGeometry& g, std::vector<NavLinkDesc>& links) {
  twoIslands(g, links);
  links.push_back(NavLinkDesc{Vec3(-2, 0, 0), Vec3(2, 0, 0), true, kNavAreaJump});
}
void islandsWithOneWayLink(NavGeometry& g, std::vector<NavLinkDesc>& links) {
  twoIslands(g, links);
  links.push_back(NavLinkDesc{Vec3(-2, 0, 0), Vec3(2, 0, 0), false, kNavAreaJump});
}
// Three slabs at one height that touch at x = -2 and x = 2. Only the area id of the middle one can
// stop a path, and it spans the full depth, so there is no way round it.
void stripOfOtherArea(NavGeometry& g, std::vector<NavLinkDesc>&) {
  navtest::addSlab(g, -10, -2, -5, 5);
  navtest::addSlab(g, -2, 2, -5, 5, 0.0f, kStripArea);
  navtest::addSlab(g, 2, 10, -5, 5);
}

// One row of the query table: a level to build, a trip across it under an area mask, and the
// result to expect.
struct PathCase {
  const char* name;
  std::function<void(NavGeometry&, std::vector<NavLinkDesc>&)> level;
  Vec3 from, to;
  int mask;
  NavPathStatus status;
  float minLength, maxLength;  // of the corners, when the status is not Invalid
};

class PathQuery : public ::testing::TestWithParam<PathCase> {};

// Builds the row's level, asks for one path and checks status, corners and length. The length
// tells routes apart that share a status, such as a straight line and a detour round a wall.
TEST_P(PathQuery, StatusAndLength) {
  const PathCase& c = GetParam();
  NavGeometry g;
  std::vector<NavLinkDesc> links;
  c.level(g, links);
  NavBuildStats stats;
  auto mesh = navtest::build(g, links, &stats);
  ASSERT_TRUE(mesh) << "build failed";
  // Links that cannot be attached are dropped from this count, so a mismatch means the row would
  // not be testing the link it is named for.
  EXPECT_EQ(stats.links, static_cast<int>(links.size()));
  NavPath path;
  mesh->calculatePath(c.from, c.to, c.mask, path);
  // The std::string on one side makes this compare the names as text, and a failure prints them
  // instead of a raw enum value.
  EXPECT_EQ(navPathStatusName(path.status), std::string(navPathStatusName(c.status)));
  if (c.status == NavPathStatus::Invalid) {
    EXPECT_TRUE(path.corners.empty());
    return;
  }
  // Must stop the test here, since front() and back() below need corners to exist.
  ASSERT_GE(path.corners.size(), 2u);
  EXPECT_NEAR(path.corners.front().x, c.from.x, 0.3f);
  EXPECT_NEAR(path.corners.front().z, c.from.z, 0.3f);
  EXPECT_GE(path.length(), c.minLength);
  EXPECT_LE(path.length(), c.maxLength);
  // A partial path ends short of the target, so only a complete one is checked against it.
  if (c.status == NavPathStatus::Complete) {
    EXPECT_NEAR(path.corners.back().x, c.to.x, 0.3f);
    EXPECT_NEAR(path.corners.back().z, c.to.z, 0.3f);
  }
}

// Lengths: straight 10 m; round the 12 m wall at least 2 * hypot(5, 6.5); the link path is
// 4 m to the link, 4 m over it, 4 m after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathQuery,
    ::testing::Values(
        PathCase{"StraightOnOpenFloor", openFloor, {-5, 0, 0}, {5, 0, 0}, kNavAllAreas, NavPathStatus::Complete, 9.9f, 10.1f},
        PathCase{"WallMakesItLonger", wallBetween, {-5, 0, 0}, {5, 0, 0}, kNavAllAreas, NavPathStatus::Complete, 16.4f, 18.5f},
        PathCase{"GapGivesPartialToTheNearEdge", twoIslands, {-6, 0, 0}, {6, 0, 0}, kNavAllAreas, NavPathStatus::Partial, 3.9f, 4.7f},
        PathCase{"TargetFarFromMeshIsInvalid", openFloor, {0, 0, 0}, {0, 30, 0}, kNavAllAreas, NavPathStatus::Invalid, 0, 0},
        PathCase{"StartFarFromMeshIsInvalid", openFloor, {40, 0, 0}, {0, 0, 0}, kNavAllAreas, NavPathStatus::Invalid, 0, 0},
        PathCase{"LinkBridgesTheGap", islandsWithLink, {-6, 0, 0}, {6, 0, 0}, kNavAllAreas, NavPathStatus::Complete, 11.9f, 12.3f},
        PathCase{"WalkableOnlyMaskSkipsJumpLinks", islandsWithLink, {-6, 0, 0}, {6, 0, 0}, kNavWalkableOnly, NavPathStatus::Partial, 3.5f, 4.7f},
        PathCase{"OneWayLinkForward", islandsWithOneWayLink, {-6, 0, 0}, {6, 0, 0}, kNavAllAreas, NavPathStatus::Complete, 11.9f, 12.3f},
        PathCase{"OneWayLinkBackward", islandsWithOneWayLink, {6, 0, 0}, {-6, 0, 0}, kNavAllAreas, NavPathStatus::Partial, 3.9f, 4.7f},
        PathCase{"MaskWithoutStripAreaStopsAtIt", stripOfOtherArea, {-6, 0, 0}, {6, 0, 0}, kNavWalkableOnly, NavPathStatus::Partial, 3.5f, 4.2f},
        PathCase{"MaskWithStripAreaCrossesIt", stripOfOtherArea, {-6, 0, 0}, {6, 0, 0}, kNavWalkableOnly | (1 << kStripArea), NavPathStatus::Complete, 11.9f, 12.1f}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

TEST(NavMeshBuild, NothingWalkableGivesNoMesh) {
  NavGeometry empty;
  EXPECT_FALSE(navtest::build(empty));
  // addWall adds an obstacle, which blocks but offers no ground, so a level of walls alone has
  // nothing to stand on.
  NavGeometry onlyWalls;
  navtest::addWall(onlyWalls, 0, 1, 0, 5);
  EXPECT_FALSE(navtest::build(onlyWalls));
  NavGeometry tooSmall;  // narrower than an agent: eroded away entirely
  navtest::addSlab(tooSmall, 0, 0.6f, 0, 0.6f);
  EXPECT_FALSE(navtest::build(tooSmall));
}

// Samples points inside the cleared margins and checks where they land: the search must move them
// out to the nearest place an agent's centre may be.
TEST(NavMeshBuild, KeepsAgentRadiusFromEdgesAndWalls) {
  NavGeometry g;
  navtest::addSlab(g, -10, 10, -10, 10);
  navtest::addWall(g, -0.5f, 0.5f, -6, 6);
  auto mesh = navtest::build(g);
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->polygonCount(), 0);
  // The point is 0.1 m from the floor's edge at x = 10, inside the margin. The 2 m search radius
  // lets it land near x = 9.4.
  auto edge = mesh->samplePosition({9.9f, 0, 3}, 2.0f, kNavAllAreas);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->position.x, 9.4f, 0.25f);
  EXPECT_NEAR(edge->position.y, 0.0f, 0.02f);
  auto inWall = mesh->samplePosition({0.2f, 0, 0}, 3.0f, kNavAllAreas);
  ASSERT_TRUE(inWall);
  // The wall's face is at 0.5, so 0.95 asks for at least 0.45 m of clearance. abs() accepts either
  // side of the wall.
  EXPECT_GE(std::abs(inWall->position.x), 0.95f);
  // The wall's top is solid, not ground.
  EXPECT_FALSE(mesh->samplePosition({0, 3.0f, 0}, 0.5f, kNavAllAreas));
  // The floor ends at x = 10, which is 20 m away and far outside the 2 m search.
  EXPECT_FALSE(mesh->samplePosition({30, 0, 0}, 2.0f, kNavAllAreas));
}

// Floors on the cell-height grid come out exact; others within half a cell (0.05 m).
TEST(NavMeshBuild, SurfaceHeightMatchesTheGeometry) {
  // Tops that are multiples of 0.1 m get the tight tolerance; 0.33, 0.57 and -0.04 fall between
  // grid steps and get half a cell plus 1 mm.
  const struct {
    float top, tolerance;
  } cases[] = {{0.0f, 0.005f}, {1.0f, 0.005f}, {-2.3f, 0.005f}, {0.33f, 0.051f}, {0.57f, 0.051f}, {-0.04f, 0.051f}};
  for (auto c : cases) {
    NavGeometry g;
    navtest::addSlab(g, -5, 5, -5, 5, c.top);
    auto mesh = navtest::build(g);
    ASSERT_TRUE(mesh);
    for (Vec3 p : {Vec3(0, c.top, 0), Vec3(3.3f, c.top, -2.1f)}) {
      auto hit = mesh->samplePosition(p, 0.5f, kNavAllAreas);
      ASSERT_TRUE(hit) << c.top;
      EXPECT_NEAR(hit->position.y, c.top, c.tolerance) << "floor at " << c.top;
    }
  }
}

// Boxes that stay axis-aligned go into the heightfield as spans, others as triangles; a
// wall turned by any angle must block and carve the same way.
TEST(NavMeshBuild, TurnedWallsBlockAlikeWhateverTheAngle) {
  // The two right angles keep the wall axis-aligned and the other two do not, so both ways into
  // the heightfield are run through the same checks.
  for (float yaw : {0.0f, 90.0f, 45.0f, 30.0f}) {
    NavGeometry g;
    navtest::addSlab(g, -10, 10, -10, 10);
    Mat4 turn = glm::rotate(Mat4(1.0f), yaw * kDeg2Rad, Vec3(0, 1, 0));
    g.addObstacle(turn, Vec3(0, 1.5f, 0), Vec3(1, 3, 8));
    // Blocks are the axis-aligned boxes: floor and wall make 2, while a wall at 45 or 30 degrees
    // goes in as triangles and leaves only the floor. At 90 degrees the float cosine is not
    // exactly 0, so the alignment test needs a small tolerance.
    EXPECT_EQ(g.blockCount(), (yaw == 0.0f || yaw == 90.0f) ? 2 : 1) << yaw;
    auto mesh = navtest::build(g);
    ASSERT_TRUE(mesh) << yaw;
    // The wall's thin axis, turned with it. Going from -5 to 5 along it always meets the wall's
    // long side head on.
    Vec3 across = glm::angleAxis(yaw * kDeg2Rad, Vec3(0, 1, 0)) * Vec3(1, 0, 0);
    NavPath p;
    mesh->calculatePath(across * -5.0f, across * 5.0f, kNavAllAreas, p);
    EXPECT_EQ(p.status, NavPathStatus::Complete) << yaw;
    // The wall's end is 4 m from the centre and clearance adds about 0.5, so each half of the trip
    // is near hypot(5, 4.5) = 6.73 m. The two bounds together allow about 13.2 to 14.3 m.
    EXPECT_GT(p.length(), 2.0f * std::hypot(5.0f, 4.5f) - 0.3f) << yaw;  // round an end of the 8 m wall
    EXPECT_LT(p.length(), 2.0f * std::hypot(5.0f, 4.9f) + 0.3f) << yaw;
    auto inside = mesh->samplePosition(Vec3(0.0f), 3.0f, kNavAllAreas);
    ASSERT_TRUE(inside) << yaw;
    // Measured as horizontal distance from the centre, because x alone means nothing once the wall
    // is turned. 0.9 is half the 1 m thickness plus 0.4 m of clearance.
    EXPECT_GE(glm::length(Vec3(inside->position.x, 0, inside->position.z)), 0.9f) << yaw;
    EXPECT_FALSE(mesh->samplePosition(Vec3(0, 3.0f, 0), 0.5f, kNavAllAreas)) << yaw;  // no ground on top
  }
}

TEST(NavMeshBuild, RaisedWalkableBoxIsGroundOnItsTop) {
  NavGeometry g;
  navtest::addSlab(g, -10, 10, -10, 10);
  g.addBox(Mat4(1.0f), Vec3(0, 0.5f, 0), Vec3(4, 1, 4));  // a 1 m platform, too high to climb
  auto mesh = navtest::build(g);
  ASSERT_TRUE(mesh);
  // The 0.3 m radius cannot reach the floor 1 m below, so a hit has to come from the platform's
  // top.
  auto top = mesh->samplePosition({0, 1.0f, 0}, 0.3f, kNavAllAreas);
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->position.y, 1.0f, 0.02f);
  NavPath p;
  // The top is on the mesh but not joined to the floor, so the path stops beside the platform:
  // Partial, not Invalid.
  mesh->calculatePath({-6, 0, 0}, {0, 1, 0}, kNavAllAreas, p);
  EXPECT_EQ(p.status, NavPathStatus::Partial);
}

// Checks that an area id survives the build, by sampling and in the exported triangles, and that a
// mask makes sampling pass over ground it leaves out.
TEST(NavMeshBuild, AreasAreKeptAndMasksFilterSampling) {
  NavGeometry g;
  std::vector<NavLinkDesc> none;
  stripOfOtherArea(g, none);
  auto mesh = navtest::build(g);
  ASSERT_TRUE(mesh);
  auto any = mesh->samplePosition({0, 0, 0}, 1.0f, kNavAllAreas);
  ASSERT_TRUE(any);
  EXPECT_EQ(any->area, kStripArea);
  // The query point lies on the strip, which this mask excludes, so the search must go out to a
  // side slab. Those begin at |x| = 2, and 1.9 leaves room for the voxel grid.
  auto walkable = mesh->samplePosition({0, 0, 0}, 3.0f, kNavWalkableOnly);
  ASSERT_TRUE(walkable);
  EXPECT_EQ(walkable->area, kNavAreaWalkable);
  EXPECT_GE(std::abs(walkable->position.x), 1.9f);
  NavMeshTriangles tris = mesh->triangles();
  ASSERT_FALSE(tris.areas.empty());
  // Triangles are exported unindexed: three vertices of their own and one area id for each.
  EXPECT_EQ(tris.vertices.size(), tris.areas.size() * 3);
  EXPECT_NE(std::find(tris.areas.begin(), tris.areas.end(), kStripArea), tris.areas.end());
}

// The far end is 7 m past the slab's edge. Losing the link does not fail the build: the mesh is
// still made, and the warning gives the link's index, which end missed and its position.
TEST(NavMeshBuild, LinkOffTheMeshIsDroppedWithAWarning) {
  NavGeometry g;
  navtest::addSlab(g, -10, -1, -5, 5);
  std::vector<NavLinkDesc> links{{Vec3(-2, 0, 0), Vec3(6, 0, 0), true, kNavAreaJump}};
  NavBuildStats stats;
  auto mesh = navtest::build(g, links, &stats);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(stats.links, 0);
  EXPECT_TRUE(mesh->links().empty());
  ASSERT_EQ(stats.warnings.size(), 1u);
  EXPECT_NE(stats.warnings[0].find("off-mesh link 0: end (6.00, 0.00, 0.00)"), std::string::npos) << stats.warnings[0];
}

TEST(NavMeshBuild, LinkEndsAreSnappedOntoTheMesh) {
  NavGeometry g;
  std::vector<NavLinkDesc> none;
  twoIslands(g, none);
  // Authored at the very edges, inside the agent's clearance.
  std::vector<NavLinkDesc> links{{Vec3(-1.1f, 0.3f, 0), Vec3(1.1f, 0.3f, 0), true, kNavAreaJump}};
  // Both ends start 0.1 m inside the edge and 0.3 m above the floor, so they have to move inward
  // and down to meet the mesh.
  auto mesh = navtest::build(g, links);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->links().size(), 1u);
  // Edges sit within a cell or two of the agent radius, depending on the voxel grid.
  EXPECT_NEAR(mesh->links()[0].start.x, -1.6f, 0.25f);
  EXPECT_NEAR(mesh->links()[0].end.x, 1.6f, 0.25f);
  EXPECT_NEAR(mesh->links()[0].start.y, 0.0f, 0.02f);
  // Crossing the gap shows that the snapped ends are really joined to the polygons on both sides,
  // not just stored with new positions.
  NavPath p;
  mesh->calculatePath({-6, 0, 0}, {6, 0, 0}, kNavAllAreas, p);
  EXPECT_EQ(p.status, NavPathStatus::Complete);
}

}  // namespace

namespace {

// Large levels are built as tiles; tiny tiles on a small level exercise the seams. With
// 6.4 m tiles the seams run at x = -8.8, -2.4, 4.0 and 10.4: both walls, the gap between the
// islands and the link over it all cross one.
TEST(NavMeshBuild, TiledBuildAgreesWithOneTile) {
  // Builds the same level twice, as one tile and as many, and runs the same trips on both. Status
  // must match exactly, while complete lengths may differ by 5%, since extra cuts in the polygons
  // can shift a route a little.
  NavGeometry g;
  navtest::addSlab(g, -15, -3.5f, -15, 15);
  navtest::addSlab(g, -1.5f, 15, -15, 15);
  navtest::addWall(g, -12, -6, -0.5f, 0.5f);
  navtest::addWall(g, 5, 12, 3.5f, 4.5f);
  std::vector<NavLinkDesc> links{{Vec3(-4.5f, 0, -10), Vec3(-0.5f, 0, -10), true, kNavAreaJump}};
  NavBuildSettings one, tiled;
  // 32 cells of 0.2 m give the 6.4 m tiles.
  tiled.tileCells = 32;
  NavBuildStats oneStats, tiledStats;
  auto a = NavMesh::build(g, links, one, &oneStats);
  auto b = NavMesh::build(g, links, tiled, &tiledStats);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_GT(tiledStats.polygons, oneStats.polygons);  // cut at the seams
  EXPECT_EQ(tiledStats.links, 1);
  struct Trip {
    Vec3 from, to;
    int mask;
    NavPathStatus status;
  };
  // The first two trips go round one wall each. The last two cross the gap at the link's z = -10,
  // first with the jump area allowed and then without it, which leaves them at the near edge.
  const Trip trips[] = {{{-9, 0, -4}, {-9, 0, 4}, kNavAllAreas, NavPathStatus::Complete},
                        {{8, 0, 10}, {8, 0, -2}, kNavAllAreas, NavPathStatus::Complete},
                        {{-10, 0, -10}, {5, 0, -10}, kNavAllAreas, NavPathStatus::Complete},
                        {{-10, 0, -10}, {5, 0, -10}, kNavWalkableOnly, NavPathStatus::Partial}};
  for (const Trip& t : trips) {
    NavPath pa, pb;
    a->calculatePath(t.from, t.to, t.mask, pa);
    b->calculatePath(t.from, t.to, t.mask, pb);
    EXPECT_EQ(pa.status, t.status);
    EXPECT_EQ(pb.status, t.status);
    if (t.status == NavPathStatus::Complete) EXPECT_NEAR(pb.length(), pa.length(), 0.05f * pa.length());
    else EXPECT_NEAR(pb.corners.back().x, pa.corners.back().x, 0.3f);  // the near edge of the gap
  }
  EXPECT_FALSE(b->triangles().vertices.empty());
  // The point floats 0.5 m above open floor, within the 1 m radius, so a hit at y = 0 shows the
  // surface has no hole where two tiles meet.
  auto hit = b->samplePosition({4.0f, 0.5f, 0.3f}, 1.0f, kNavAllAreas);  // on a seam
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 0.0f, 0.02f);
}

}  // namespace
