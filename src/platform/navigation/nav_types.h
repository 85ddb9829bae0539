#pragma once
// Plain values shared by the navigation API (navigation.h) and its inner layer: build
// settings, link records, path results. No engine objects here, so the mesh builder, the
// path queries and the agent motion can be tested and benchmarked without an engine.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Areas are 0..15. The first three have fixed meanings; the rest are free for content.
inline constexpr int kNavAreaWalkable = 0;     // ordinary ground
inline constexpr int kNavAreaNotWalkable = 1;  // solid: blocks and carves, never in the mesh
inline constexpr int kNavAreaJump = 2;         // default area of off-mesh links
inline constexpr int kNavAreaCount = 16;
// Area masks: bit n lets a path use area n. 1 = walkable ground only; -1 = everything.
inline constexpr int kNavWalkableOnly = 1;
inline constexpr int kNavAllAreas = -1;

// Recast build settings. Lengths in metres, slope in degrees.
struct NavBuildSettings {
  float agentRadius = 0.5f;  // clearance kept from walls and edges
  float agentHeight = 2.0f;  // headroom needed under ceilings
  float agentClimb = 0.4f;   // highest step an agent walks up
  float agentSlope = 45.0f;  // steepest walkable slope, 0..90
  float cellSize = 0.2f;     // horizontal voxel size; smaller is finer and slower to build
  float cellHeight = 0.1f;   // vertical voxel size
  int tileCells = 1024;      // levels wider than this many cells are built as tiles, in parallel
  std::vector<float> areaCosts;  // cost per metre by area; missing entries cost 1
};

// One off-mesh link: a jump or drop between two points on (or within a radius of) the mesh.
struct NavLinkDesc {
  Vec3 start{0.0f};
  Vec3 end{0.0f};
  bool bidirectional = true;  // false: start to end only
  int area = kNavAreaJump;    // 0..15; paths use it only when their mask has this bit
};

enum class NavPathStatus { Complete, Partial, Invalid };
const char* navPathStatusName(NavPathStatus s);  // "Complete", "Partial", "Invalid"

// A computed path: the corners of the straightened path from start to end (both included).
// Partial: the target cannot be reached; the path ends at the reachable point nearest to it.
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;
  float length() const;  // metres along the corners; 0 for fewer than two
};

// The nearest point on the mesh to a query point.
struct NavHit {
  Vec3 position{0.0f};
  float distance = 0.0f;  // from the query point, metres
  int area = kNavAreaWalkable;
};

// The mesh surface as triangles (three vertices each) with their area, for debug drawing.
struct NavMeshTriangles {
  std::vector<Vec3> vertices;
  std::vector<int> areas;  // one per triangle
};

// What a build produced, for logs, tests and benchmarks.
struct NavBuildStats {
  int polygons = 0;        // ground polygons, links not counted
  int links = 0;           // off-mesh links that connected
  int inputTriangles = 0;
  double milliseconds = 0;
  std::vector<std::string> warnings;  // content problems (a link off the mesh, ...)
  std::vector<std::string> errors;    // geometry or settings the build refused: no mesh
};

}  // namespace platform
