#pragma once
// The one way meshes are made in code: a growing mesh that shapes (boxes, bevelled boxes,
// surfaces of revolution, tubes swept along a path, flat polygons) are added to, each placed
// by the current transform and written into the current sub-mesh. The primitives, the level
// kit's builders and the described part lists all go through it.
//
// Conventions: front faces are wound clockwise as seen from outside (the left-handed
// world's rule); every vertex has a unit normal and texture coordinates; flat faces are
// mapped in metres (`uvPerMetre` repeats per metre), round ones around and along; finish()
// fills tangents from the texture coordinates.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshBuilder {
public:
  // Texture repeats per metre on the flat and swept faces; primitives use 1 per face.
  float uvPerMetre = 1.0f;

  // ---- placement ----
  // Shapes added from now on are moved by `m` (positions) and its inverse transpose (normals).
  void setTransform(const Mat4& m);
  const Mat4& transform() const { return transform_; }
  // Sub-mesh that later triangles go to (0 to 15).
  void setSubMesh(int s);
  int subMesh() const { return sub_; }

  // ---- raw geometry (in the current transform's space) ----
  int vertex(Vec3 p, Vec3 n, Vec2 uv);
  // Adds the triangle facing along its vertices' normals, whatever order it is given in.
  void triangle(int a, int b, int c);
  void quad(int a, int b, int c, int d);

  // ---- shapes (all in the current transform's space) ----
  // A box centred at `center`; with `bevel` > 0 its edges and corners are chamfered by that
  // many metres (at most half the smallest side).
  void box(Vec3 center, Vec3 size, float bevel = 0.0f);
  // A convex flat polygon (points in order around it) facing along `normal`.
  void polygon(const std::vector<Vec3>& points, Vec3 normal);
  // A surface of revolution about y through profile points (radius, height) in order; a
  // turn sharper than 40 degrees between profile segments makes a crease. Ends whose
  // radius is above zero are closed with flat caps when `caps` is set.
  void lathe(const std::vector<Vec2>& profile, int segments, bool caps = true);
  // A cone or cylinder from `a` to `b` with radii ra and rb.
  void tube(Vec3 a, Vec3 b, float ra, float rb, int segments, bool caps = true);
  void ellipsoid(Vec3 center, Vec3 radii, int segments);
  // A capsule from `a` to `b`: spheres of radius ra and rb joined by a cone.
  void capsule(Vec3 a, Vec3 b, float ra, float rb, int segments);
  // A closed profile (points in (u, v), in order around it) swept along a path of at
  // least two points, mitred at every joint. `firstNormal` gives the u direction at the
  // start (it is made perpendicular to the first segment); the frame then turns with the
  // path. `smooth` shades the profile as one round surface (a circle), otherwise each of
  // its edges is flat. Joints that turn less than 30 degrees are shaded smoothly. Open
  // ends are capped when `caps` is set and the profile is convex.
  void sweep(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, Vec3 firstNormal, bool smooth,
             bool caps = true);
  // A round tube of radius r along a path whose corners are rounded with `bendRadius`
  // (clamped to half the neighbouring segments) in `bendSegments` steps.
  void pipe(const std::vector<Vec3>& path, float radius, float bendRadius, int segments, int bendSegments,
            bool caps = true);

  // Points of a circle of radius r in the (u, v) plane, counter-clockwise from +u.
  static std::vector<Vec2> circle(float r, int segments);
  // The path with its corners replaced by curves (as pipe() does).
  static std::vector<Vec3> roundCorners(const std::vector<Vec3>& path, float bendRadius, int bendSegments);

  size_t vertexCount() const { return mesh_.vertices.size(); }
  // The mesh with bounds and tangents; the builder is empty afterwards.
  std::shared_ptr<Mesh> finish(const std::string& name = {});

private:
  Vec2 flatUv(Vec3 localPos, Vec3 localNormal) const;
  Mesh mesh_;
  std::vector<std::vector<int>> subs_{1};
  Mat4 transform_{1.0f};
  glm::mat3 normalMatrix_{1.0f};
  int sub_ = 0;
};

}  // namespace platform
