#pragma once
// Meshes: vertex streams (positions, normals, two uv sets, colours, tangents) and
// sub-meshes of triangle indices, one per material slot. Named assets of kind "mesh";
// generated in code (primitives, combined meshes) or described in content.

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/view_math.h"
#include "platform/scene/assets.h"

namespace platform {

class Mesh : public Asset {
public:
  static constexpr const char* kAssetKind = "mesh";

  Mesh() : submeshes_(1) {}

  // Vertex streams. Optional streams are either empty or as long as `vertices`.
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Vec2> uv2;
  std::vector<Color> colors;
  std::vector<Vec4> tangents;  // xyz direction, w = handedness (+1 or -1)

  size_t vertexCount() const { return vertices.size(); }

  // ---- sub-meshes ----
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void setSubMeshCount(int n);  // at least 1; new sub-meshes are empty
  const std::vector<int>& triangles(int submesh) const;  // empty for an invalid index
  // Indices, three per triangle, into `vertices`. Indices out of range are logged by
  // validate() and skipped by the draw.
  void setTriangles(std::vector<int> indices, int submesh = 0);
  std::vector<int> allTriangles() const;  // every sub-mesh in order

  // ---- derived data ----
  const Bounds& bounds() const { return bounds_; }  // in the mesh's own space
  void setBounds(const Bounds& b) { bounds_ = b; }
  void recalculateBounds();
  void recalculateNormals();  // area-weighted face normals per vertex
  // Checks stream lengths and index ranges; returns "" when all is well.
  std::string validate() const;
  void clear();

private:
  std::vector<std::vector<int>> submeshes_;
  Bounds bounds_;
};

// One part of a combination: a mesh's sub-mesh, placed by `transform`.
struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  int subMeshIndex = 0;
  Mat4 transform{1.0f};
};

// Builds one mesh from the parts: positions are transformed, normals and tangents
// rotated (by the inverse transpose), uv, uv2 and colours copied (streams some parts lack
// are filled with zeros, white for colours), and each part's triangles appended with the
// index offset of its vertices. With mergeSubMeshes every part lands in sub-mesh 0;
// otherwise part i becomes sub-mesh i. Parts without a mesh are skipped.
std::shared_ptr<Mesh> combineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes = true);

}  // namespace platform
