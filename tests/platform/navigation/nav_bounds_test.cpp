// Geometry that Recast cannot size a grid for is refused before the build: an error, no
// mesh, no exception.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "nav_geometry_util.h"
#include "platform/navigation/nav_mesh.h"

using namespace platform;
using platform::detail::NavGeometry;

namespace {

// Each case fills a fresh geometry and settings, builds once and must give exactly one message
// holding the case's text. A small plain slab then builds without errors, which shows the checks
// do not refuse everything.
TEST(NavBounds, GeometryBeyondTheBoundsIsAnErrorAndBuildsNoMesh) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::function<void(NavGeometry&, NavBuildSettings&)> make;
    const char* expected;
  };
  const Case cases[] = {
      {"a box of size -1e9", [](NavGeometry& g, NavBuildSettings&) { g.addBox(Mat4(1.0f), Vec3(0.0f), Vec3(-1e9f, 0.2f, -1e9f)); },
       "beyond"},
      {"a box far away",
       [](NavGeometry& g, NavBuildSettings&) {
         // This slab builds on its own, as the end of the test shows, so the one distant box is
         // what fails the whole level.
         navtest::addSlab(g, -5, 5, -5, 5);
         g.addBox(Mat4(1.0f), Vec3(3e6f, 0, 0), Vec3(1.0f));
       },
       "beyond"},
      {"a NaN vertex",
       [nan](NavGeometry& g, NavBuildSettings&) {
         g.addTriangles({Vec3(0, 0, 0), Vec3(nan, 0, 1), Vec3(1, 0, 0)}, {0, 1, 2}, kNavAreaWalkable);
       },
       "not finite"},
      {"a level too wide for its cells",
       [](NavGeometry& g, NavBuildSettings& s) {
         // 1,000,000 m at 0.2 m a cell is 5,000,000 cells along x, while z needs only 10.
         navtest::addSlab(g, -5e5f, 5e5f, -1, 1);
         s.cellSize = 0.2f;
       },
       "cells a side"},
      {"too many tiles",
       [](NavGeometry& g, NavBuildSettings& s) {
         // 6000 m at 0.2 m is 30,000 cells a side; at 16 cells a tile that makes 1875 tiles a
         // side, about 3.5 million in all.
         navtest::addSlab(g, -3000, 3000, -3000, 3000);
         s.cellSize = 0.2f;
         s.tileCells = 16;
       },
       "tiles"},
      {"a NaN setting",
       [nan](NavGeometry& g, NavBuildSettings& s) {
         navtest::addSlab(g, -5, 5, -5, 5);
         s.cellSize = nan;
       },
       "not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavGeometry g;
    NavBuildSettings settings;
    c.make(g, settings);
    NavBuildStats stats;
    std::unique_ptr<detail::NavMesh> mesh;
    // Calls NavMesh::build directly because navtest::build passes default settings and would lose
    // the ones set by the case.
    ASSERT_NO_THROW(mesh = detail::NavMesh::build(g, {}, settings, &stats));
    EXPECT_EQ(mesh, nullptr);
    ASSERT_EQ(stats.errors.size(), 1u);
    EXPECT_NE(stats.errors[0].find(c.expected), std::string::npos) << stats.errors[0];
    EXPECT_NE(stats.errors[0].find("no navigation mesh"), std::string::npos) << stats.errors[0];
  }
  NavGeometry fine;
  navtest::addSlab(fine, -5, 5, -5, 5);
  NavBuildStats stats;
  EXPECT_NE(navtest::build(fine, {}, &stats), nullptr);
  EXPECT_TRUE(stats.errors.empty());
}

}  // namespace
