#pragma once
// Small levels for the navigation tests, built from boxes.

#include "platform/navigation/nav_mesh.h"

namespace navtest {

using platform::Mat4;
using platform::Vec3;

// A flat slab whose top is at y = top, spanning [x0, x1] x [z0, z1].
inline void addSlab(platform::detail::NavGeometry& g, float x0, float x1, float z0, float z1, float top = 0.0f,
                    int area = platform::kNavAreaWalkable) {
  g.addBox(Mat4(1.0f), Vec3((x0 + x1) * 0.5f, top - 0.1f, (z0 + z1) * 0.5f), Vec3(x1 - x0, 0.2f, z1 - z0), area);
}

// A 3 m high wall standing on y = 0, spanning [x0, x1] x [z0, z1].
inline void addWall(platform::detail::NavGeometry& g, float x0, float x1, float z0, float z1) {
  g.addObstacle(Mat4(1.0f), Vec3((x0 + x1) * 0.5f, 1.5f, (z0 + z1) * 0.5f), Vec3(x1 - x0, 3.0f, z1 - z0));
}

inline std::unique_ptr<platform::detail::NavMesh> build(const platform::detail::NavGeometry& g,
                                                         const std::vector<platform::NavLinkDesc>& links = {},
                                                         platform::NavBuildStats* stats = nullptr) {
  return platform::detail::NavMesh::build(g, links, platform::NavBuildSettings{}, stats);
}

}  // namespace navtest
