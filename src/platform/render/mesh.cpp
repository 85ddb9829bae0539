/*
 * Keeps triangle indices per sub-mesh, derives bounds and normals, checks the mesh and merges
 * placed meshes into one. The vertex streams are public, so nothing here notices when they change:
 * bounds and normals stay as they were until recalculated. setTriangles() accepts any index value;
 * validate() reports those out of range and recalculateNormals() skips their triangles.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <string>

namespace platform {

void Mesh::setSubMeshCount(int n) { submeshes_.resize(static_cast<size_t>(std::max(n, 1))); }

const std::vector<int>& Mesh::triangles(int submesh) const {
  // Static, so the reference returned for a bad index outlives the call.
  static const std::vector<int> kEmpty;
  if (submesh < 0 || submesh >= subMeshCount()) return kEmpty;
  return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::setTriangles(std::vector<int> indices, int submesh) {
  if (submesh < 0) return;
  // Grows on demand with empty sub-meshes in between: writing number 3 on a fresh mesh also
  // creates 1 and 2.
  if (submesh >= subMeshCount()) setSubMeshCount(submesh + 1);
  submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
}

std::vector<int> Mesh::allTriangles() const {
  std::vector<int> out;
  for (auto& s : submeshes_) out.insert(out.end(), s.begin(), s.end());
  return out;
}

void Mesh::recalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vec3 mn = vertices[0], mx = vertices[0];
  for (auto& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_ = Bounds::fromMinMax(mn, mx);
}

// Sums raw cross products, whose length is twice the triangle's area, and normalises last: a right
// triangle with legs of 2 weighs four times one with legs of 1. Vertices in no valid triangle end
// with a zero normal.
void Mesh::recalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  int n = static_cast<int>(vertices.size());
  for (auto& s : submeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      int a = s[i], b = s[i + 1], c = s[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      // The world is left-handed, so clockwise triangles (seen from the front) face us:
      // (b - a) x (c - a) points to the viewer in a left-handed basis.
      Vec3 f = glm::cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
      normals[size_t(a)] += f;
      normals[size_t(b)] += f;
      normals[size_t(c)] += f;
    }
  for (auto& v : normals) v = normalizedOrZero(v);
}

std::string Mesh::validate() const {
  size_t n = vertices.size();
  auto stream = [&](size_t size, const char* what) -> std::string {
    if (size != 0 && size != n)
      return std::string(what) + " has " + std::to_string(size) + " entries for " + std::to_string(n) + " vertices";
    return {};
  };
  for (auto msg : {stream(normals.size(), "normals"), stream(uv.size(), "uv"), stream(uv2.size(), "uv2"),
                   stream(colors.size(), "colors"), stream(tangents.size(), "tangents")})
    if (!msg.empty()) return msg;
  for (size_t s = 0; s < submeshes_.size(); ++s) {
    if (submeshes_[s].size() % 3 != 0)
      return "sub-mesh " + std::to_string(s) + " has " + std::to_string(submeshes_[s].size()) +
             " indices, not a multiple of 3";
    for (int i : submeshes_[s])
      if (i < 0 || size_t(i) >= n)
        return "sub-mesh " + std::to_string(s) + " has index " + std::to_string(i) + " out of range";
  }
  return {};
}

void Mesh::clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  uv2.clear();
  colors.clear();
  tangents.clear();
  submeshes_.assign(1, {});
  bounds_ = Bounds();
}

std::shared_ptr<Mesh> combineMeshes(const std::vector<CombineInstance>& parts, bool mergeSubMeshes) {
  auto out = std::make_shared<Mesh>();
  bool anyNormals = false, anyUv = false, anyUv2 = false, anyColors = false, anyTangents = false;
  // A stream is written if any part has it, so this must be known before the first vertex is
  // copied; otherwise the streams would differ in length.
  for (auto& p : parts)
    if (p.mesh) {
      anyNormals |= !p.mesh->normals.empty();
      anyUv |= !p.mesh->uv.empty();
      anyUv2 |= !p.mesh->uv2.empty();
      anyColors |= !p.mesh->colors.empty();
      anyTangents |= !p.mesh->tangents.empty();
    }
  std::vector<std::vector<int>> subs;
  for (auto& p : parts) {
    if (!p.mesh) continue;
    const Mesh& m = *p.mesh;
    // Taken before this part's vertices go in: after a first part of 24 vertices, the next part's
    // index 0 becomes 24.
    int offset = static_cast<int>(out->vertices.size());
    glm::mat3 rot = glm::transpose(glm::inverse(glm::mat3(p.transform)));
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      out->vertices.push_back(Vec3(p.transform * Vec4(m.vertices[i], 1.0f)));
      if (anyNormals) out->normals.push_back(i < m.normals.size() ? normalizedOrZero(rot * m.normals[i]) : Vec3(0.0f));
      if (anyUv) out->uv.push_back(i < m.uv.size() ? m.uv[i] : Vec2(0.0f));
      if (anyUv2) out->uv2.push_back(i < m.uv2.size() ? m.uv2[i] : Vec2(0.0f));
      if (anyColors) out->colors.push_back(i < m.colors.size() ? m.colors[i] : Color(1.0f));
      if (anyTangents) {
        Vec4 t = i < m.tangents.size() ? m.tangents[i] : Vec4(0.0f);
        // Tangents lie in the surface, so they take the plain linear part of the transform, unlike
        // the normals.
        out->tangents.push_back(Vec4(normalizedOrZero(glm::mat3(p.transform) * Vec3(t)), t.w));
      }
    }
    // A copy, since the source is const and the indices get shifted. All the part's vertices were
    // added above whichever sub-mesh is chosen; an invalid subMeshIndex adds no triangles.
    std::vector<int> tris = m.triangles(p.subMeshIndex);
    for (int& i : tris) i += offset;
    if (mergeSubMeshes) {
      if (subs.empty()) subs.emplace_back();
      subs[0].insert(subs[0].end(), tris.begin(), tris.end());
    } else {
      subs.push_back(std::move(tris));
    }
  }
  out->setSubMeshCount(std::max<int>(1, static_cast<int>(subs.size())));
  for (size_t i = 0; i < subs.size(); ++i) out->setTriangles(std::move(subs[i]), static_cast<int>(i));
  out->recalculateBounds();
  return out;
}

}  // namespace platform
