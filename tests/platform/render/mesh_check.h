#pragma once
// Checks shared by the mesh builder and template tests: every stream well formed, normals
// of unit length that agree with the winding, and faces that look out of the solid they
// belong to (a ray from a face along its normal leaves the solid: it crosses the surface an
// even number of times).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/mesh.h"

namespace mesh_check {

using platform::Mesh;
using platform::Vec3;

// Möller-Trumbore; hits strictly in front of the origin.
inline bool rayHitsTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
  float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Vec3 s = o - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  Vec3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  return glm::dot(e2, q) * inv > 1e-6f;
}

// Streams, index ranges, unit normals and tangents, and a winding that faces along the
// normals (what back-face culling relies on).
inline void expectWellFormed(const Mesh& m, const std::string& what) {
  EXPECT_EQ(m.validate(), "") << what;
  ASSERT_EQ(m.normals.size(), m.vertexCount()) << what;
  ASSERT_EQ(m.uv.size(), m.vertexCount()) << what;
  ASSERT_EQ(m.tangents.size(), m.vertexCount()) << what;
  int badNormals = 0, badTangents = 0, badUv = 0, againstWinding = 0;
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    badNormals += std::abs(glm::length(m.normals[i]) - 1.0f) > 1e-3f;
    badTangents += std::abs(glm::length(Vec3(m.tangents[i])) - 1.0f) > 1e-3f || std::abs(std::abs(m.tangents[i].w) - 1) > 0;
    badUv += !std::isfinite(m.uv[i].x) || !std::isfinite(m.uv[i].y);
  }
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& t = m.triangles(s);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      Vec3 a = m.vertices[size_t(t[i])], b = m.vertices[size_t(t[i + 1])], c = m.vertices[size_t(t[i + 2])];
      Vec3 f = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) againstWinding += glm::dot(f, m.normals[size_t(t[i + size_t(k)])]) <= 0;
    }
  }
  EXPECT_EQ(badNormals, 0) << what << ": normals not of unit length";
  EXPECT_EQ(badTangents, 0) << what << ": tangents not of unit length or without a handedness";
  EXPECT_EQ(badUv, 0) << what << ": texture coordinates not finite";
  EXPECT_EQ(againstWinding, 0) << what << ": vertex normals against their triangle's winding";
}

// The share (by area) of faces whose outward ray crosses the surface an odd number of
// times, so points into the solid. 0 for a closed solid with outward faces.
inline double inwardShare(const Mesh& m) {
  const std::vector<int> all = m.allTriangles();
  double inward = 0, total = 0;
  for (size_t i = 0; i + 2 < all.size(); i += 3) {
    Vec3 a = m.vertices[size_t(all[i])], b = m.vertices[size_t(all[i + 1])], c = m.vertices[size_t(all[i + 2])];
    Vec3 f = glm::cross(b - a, c - a);
    double area = glm::length(f) * 0.5;
    if (area < 1e-10) continue;
    // A slightly tilted ray, so it does not run along the edges of a neighbouring face.
    Vec3 n = glm::normalize(f);
    Vec3 d = glm::normalize(n + Vec3(0.0123f, 0.0171f, 0.0139f) * 0.1f);
    Vec3 o = (a + b + c) / 3.0f + n * 1e-5f;
    int hits = 0;
    for (size_t j = 0; j + 2 < all.size(); j += 3)
      if (j != i)
        hits += rayHitsTriangle(o, d, m.vertices[size_t(all[j])], m.vertices[size_t(all[j + 1])], m.vertices[size_t(all[j + 2])]);
    total += area;
    if (hits % 2) inward += area;
  }
  return total > 0 ? inward / total : 0;
}

// The share of rays from outside whose first hit is the back of a face: a face one can
// see that points away from the viewer. Rays come from 14 directions (the box's faces,
// edges and corners) on a grid over the mesh's bounds. 0 for a mesh that faces out, also
// one made of overlapping parts whose hidden faces point anywhere.
inline double backFacingSeenShare(const Mesh& m, int grid = 20) {
  const std::vector<int> all = m.allTriangles();
  const Vec3 c = m.bounds().center;
  const float reach = glm::length(m.bounds().extents) * 2.0f + 1.0f;
  std::vector<Vec3> dirs;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z)
        if ((x || y || z) && (std::abs(x) + std::abs(y) + std::abs(z)) % 2 == 1) dirs.push_back(glm::normalize(Vec3(x, y, z)));
  for (Vec3 d : {Vec3(1, 1, 1), Vec3(-1, 1, 1), Vec3(1, -1, 1), Vec3(-1, -1, 1)}) {
    dirs.push_back(glm::normalize(d));
    dirs.push_back(-glm::normalize(d));
  }
  int seen = 0, backs = 0;
  for (Vec3 d : dirs) {
    d = glm::normalize(d + Vec3(0.013f, 0.021f, 0.017f));  // off the axes, so rays miss the edges
    Vec3 u = glm::normalize(glm::cross(std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), d)), v = glm::cross(d, u);
    float half = glm::length(m.bounds().extents);
    for (int i = 0; i < grid; ++i)
      for (int j = 0; j < grid; ++j) {
        Vec3 o = c - d * reach + u * (half * (2.0f * (float(i) + 0.5f) / float(grid) - 1.0f)) +
                 v * (half * (2.0f * (float(j) + 0.5f) / float(grid) - 1.0f));
        float best = 1e30f;
        Vec3 bestN(0.0f);
        for (size_t k = 0; k + 2 < all.size(); k += 3) {
          Vec3 a = m.vertices[size_t(all[k])], b = m.vertices[size_t(all[k + 1])], cc = m.vertices[size_t(all[k + 2])];
          Vec3 e1 = b - a, e2 = cc - a, p = glm::cross(d, e2);
          float det = glm::dot(e1, p);
          if (std::abs(det) < 1e-14f) continue;
          Vec3 s = o - a;
          float uu = glm::dot(s, p) / det;
          if (uu < 0 || uu > 1) continue;
          Vec3 q = glm::cross(s, e1);
          float vv = glm::dot(d, q) / det;
          if (vv < 0 || uu + vv > 1) continue;
          float t = glm::dot(e2, q) / det;
          if (t > 0 && t < best) {
            best = t;
            bestN = glm::cross(e1, e2);
          }
        }
        if (best < 1e30f) {
          ++seen;
          backs += glm::dot(bestN, d) > 0;
        }
      }
  }
  return seen ? double(backs) / double(seen) : 0.0;
}

// Signed volume enclosed by the triangles (positive when they face out).
inline double signedVolume(const Mesh& m) {
  const std::vector<int> all = m.allTriangles();
  double v = 0;
  for (size_t i = 0; i + 2 < all.size(); i += 3) {
    Vec3 a = m.vertices[size_t(all[i])], b = m.vertices[size_t(all[i + 1])], c = m.vertices[size_t(all[i + 2])];
    v += double(glm::dot(a, glm::cross(b, c))) / 6.0;
  }
  return v;
}

}  // namespace mesh_check
