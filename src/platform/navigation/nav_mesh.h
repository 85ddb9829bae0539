#pragma once
// Inner layer: the input geometry, the Recast build into a single Detour tile, and the
// queries on the result. Used by the navigation module and directly by tests and
// benchmarks; nothing here knows about scene objects.

#include <memory>
#include <optional>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/nav_types.h"

namespace platform::detail {

// Triangles to rasterise, each with an area, plus volumes whose inside is carved out.
class NavGeometry {
public:
  static constexpr int kSolid = kNavAreaNotWalkable;

  // A triangle soup in world space. Walkable areas keep only faces flatter than the slope
  // limit (either winding); steeper faces become solid.
  void addTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices, int area);
  // The same with the vertices in local space of `toWorld`.
  void addTriangles(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                    int area);
  // A box (centre and full size in local space): its top becomes walkable ground of `area`.
  void addBox(const Mat4& toWorld, Vec3 center, Vec3 size, int area = kNavAreaWalkable);
  // A solid box that also carves everything inside its volume out of the mesh.
  void addObstacle(const Mat4& toWorld, Vec3 center, Vec3 size);
  void clear();

  bool hasWalkable() const;
  int triangleCount() const { return static_cast<int>(areas_.size()); }
  int blockCount() const { return static_cast<int>(blocks_.size()); }

  // A box that stays axis-aligned in the world (turned by multiples of 90 degrees about y,
  // scaled, moved). Most level geometry is such a box, and it goes into the heightfield as
  // one span per column, which is several times cheaper than rasterising its faces.
  struct Block {
    Vec3 min, max;
    int area;  // kSolid or a walkable area (its top is flat)
  };
  const std::vector<Block>& blocks() const { return blocks_; }

  struct Carve {
    std::vector<float> footprint;  // convex hull of the box in x/z: x0, y, z0, x1, y, z1, ...
    float minY = 0, maxY = 0;
  };
  const std::vector<float>& vertices() const { return verts_; }
  const std::vector<int>& triangles() const { return tris_; }
  const std::vector<int>& areas() const { return areas_; }
  const std::vector<Carve>& carves() const { return carves_; }

private:
  std::vector<float> verts_;
  std::vector<int> tris_;
  std::vector<int> areas_;
  std::vector<Block> blocks_;
  std::vector<Carve> carves_;
};

// A built mesh with its query object. Queries are not thread-safe (one scratch space).
class NavMesh {
public:
  static constexpr int kMaxPathPolys = 1024;
  static constexpr int kMaxCorners = 256;

  // Returns nullptr when the geometry has nothing walkable or Recast fails; `stats` gets
  // the figures and the content warnings either way.
  static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const std::vector<NavLinkDesc>& links,
                                        const NavBuildSettings& settings, NavBuildStats* stats = nullptr);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& settings() const { return settings_; }
  dtNavMesh& detour() { return *mesh_; }
  dtNavMeshQuery& query() { return *query_; }
  const dtNavMesh& detour() const { return *mesh_; }

  int polygonCount() const;
  const std::vector<NavLinkDesc>& links() const { return links_; }  // as connected, on the mesh
  NavMeshTriangles triangles() const;

  // Half size of the box searched for the mesh around an agent or a target.
  Vec3 searchExtents() const;
  // A filter that passes the areas in `areaMask`, with the mesh's area costs.
  void makeFilter(int areaMask, dtQueryFilter& out) const;
  // Nearest polygon within `halfExtents` of p; false (ref 0) when there is none.
  bool nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, dtPolyRef& ref, Vec3& onMesh) const;

  // Path from `from` to `to` over the areas of `areaMask`. Both ends are first snapped to
  // the mesh within searchExtents(); an end with no mesh nearby gives Invalid.
  bool calculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& out);
  // Nearest point on the mesh within `maxDistance` (a sphere) of p.
  std::optional<NavHit> samplePosition(Vec3 p, float maxDistance, int areaMask) const;
  // Corners of the straightened path through `polys` from `start` to `end`; their length.
  float straightPathLength(Vec3 start, Vec3 end, const dtPolyRef* polys, int count) const;
  // Room for kMaxPathPolys polygon references, for one query at a time.
  dtPolyRef* pathScratch() { return polys_.data(); }

private:
  NavMesh() = default;
  NavBuildSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::vector<NavLinkDesc> links_;
  // Scratch for path queries.
  std::vector<dtPolyRef> polys_;
  mutable std::vector<float> cornerVerts_;
  mutable std::vector<unsigned char> cornerFlags_;
};

}  // namespace platform::detail
