// Meshes: combining, primitives, bounds and the mesh loader; line renderers' points.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace platform {
namespace {

// Builds one triangle with a single colour on all corners. The cross product of its edges, (0, 1,
// 0) x (1, 0, 0), is (0, 0, -1), so the winding agrees with the normals. It has no uv2 stream; a
// test that needs one adds it.
std::shared_ptr<Mesh> triangle(Color c) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m->uv = {{0, 0}, {0, 1}, {1, 0}};
  m->colors = {c, c, c};
  m->setTriangles({0, 1, 2});
  // The vertices were written directly, so the bounds have to be worked out from them afterwards.
  m->recalculateBounds();
  return m;
}

TEST(Mesh, CombiningTransformsPositionsRotatesNormalsAndOffsetsIndices) {
  auto red = triangle(Color(1, 0, 0, 1));
  auto blue = triangle(Color(0, 0, 1, 1));
  blue->uv2 = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  // Applied from right to left: scale, then turn, then move. Vertex (0, 1, 0) becomes (0, 2, 0),
  // is unchanged by the turn about y, and ends at (10, 2, 0).
  Mat4 moved = glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(quatFromEuler({0, 90, 0})) *
               glm::scale(Mat4(1), Vec3(2));
  // The entry with a null mesh must be skipped without adding vertices or a submesh. Passing false
  // keeps one submesh for each remaining part.
  auto combined = combineMeshes({{red, 0, Mat4(1)}, {blue, 0, moved}, {nullptr, 0, Mat4(1)}}, false);

  ASSERT_EQ(combined->vertexCount(), 6u);
  EXPECT_EQ(combined->subMeshCount(), 2);
  EXPECT_EQ(combined->triangles(0), (std::vector<int>{0, 1, 2}));
  // Blue's indices 0, 1, 2 are shifted by red's three vertices.
  EXPECT_EQ(combined->triangles(1), (std::vector<int>{3, 4, 5}));
  // Vertex (1, 0, 0) scaled 2, turned 90 degrees about y (x -> -z), moved 10 along x.
  EXPECT_NEAR(combined->vertices[5].x, 10, 1e-5f);
  EXPECT_NEAR(combined->vertices[5].z, -2, 1e-5f);
  // Normals are rotated and stay unit length.
  EXPECT_NEAR(combined->normals[3].x, -1, 1e-5f);
  // The quarter turn takes (0, 0, -1) to (-1, 0, 0). If the scale of 2 reached the normal, its
  // length would be 2.
  EXPECT_NEAR(glm::length(combined->normals[3]), 1, 1e-5f);
  EXPECT_EQ(combined->colors[0], Color(1, 0, 0, 1));
  EXPECT_EQ(combined->colors[3], Color(0, 0, 1, 1));
  // A stream only some parts have is filled for the others.
  ASSERT_EQ(combined->uv2.size(), 6u);
  // Red came without uv2, so its vertices are filled with zeros and the stream keeps one entry for
  // each vertex.
  EXPECT_EQ(combined->uv2[0], Vec2(0, 0));
  EXPECT_EQ(combined->uv2[3], Vec2(0.5f, 0.5f));
  EXPECT_TRUE(combined->validate().empty()) << combined->validate();
  // The quarter turn lays the whole blue triangle in the plane x = 10, so no vertex lies further
  // out.
  EXPECT_NEAR(combined->bounds().max().x, 10, 1e-5f);

  // Merging is the default: both parts share one submesh, in the order they were passed.
  auto merged = combineMeshes({{red, 0, Mat4(1)}, {blue, 0, moved}});
  EXPECT_EQ(merged->subMeshCount(), 1);
  EXPECT_EQ(merged->triangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Mesh, PrimitivesAreClosedValidAndFaceOutwards) {
  for (auto k : {PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder,
                 PrimitiveKind::Plane, PrimitiveKind::Quad}) {
    auto m = makePrimitiveMesh(k);
    SCOPED_TRACE(primitiveName(k));
    EXPECT_TRUE(m->validate().empty()) << m->validate();
    EXPECT_GT(m->allTriangles().size(), 0u);
    // Every triangle winds clockwise seen from the side its normals point to.
    auto tris = m->allTriangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
      Vec3 a = m->vertices[size_t(tris[i])], b = m->vertices[size_t(tris[i + 1])], c = m->vertices[size_t(tris[i + 2])];
      Vec3 n = m->normals[size_t(tris[i])] + m->normals[size_t(tris[i + 1])] + m->normals[size_t(tris[i + 2])];
      // Zero is allowed because a triangle without area, as can occur at a pole, has a zero cross
      // product. The summed corner normals stand for the side the triangle should face, which also
      // works where smooth shading gives each corner its own normal.
      ASSERT_GE(glm::dot(glm::cross(b - a, c - a), n), 0) << "triangle " << i / 3;
    }
  }
  EXPECT_EQ(makePrimitiveMesh(PrimitiveKind::Cube)->bounds().size(), Vec3(1));
  EXPECT_NEAR(makePrimitiveMesh(PrimitiveKind::Capsule)->bounds().size().y, 2, 1e-5f);
  EXPECT_NEAR(makePrimitiveMesh(PrimitiveKind::Plane)->bounds().size().x, 10, 1e-5f);
}

TEST(Mesh, PrimitiveObjectsAndTheMeshLoader) {
  Engine engine;
  installRenderer(engine);
  SceneObject* cube = createPrimitive(engine, PrimitiveKind::Cube);
  EXPECT_EQ(cube->name(), "Cube");
  auto* filter = cube->getComponent<MeshFilter>();
  ASSERT_TRUE(filter && cube->getComponent<MeshRenderer>());
  // The pointers are compared, so an equal copy of the cube would not pass.
  EXPECT_EQ(filter->sharedMesh, engine.assets().get<Mesh>("Cube"));  // the shared asset
  EXPECT_EQ(cube->getComponent<MeshRenderer>()->sharedMaterial()->name(), "Plain Surface");
  EXPECT_TRUE(cube->getComponent<BoxCollider>());
  EXPECT_TRUE(createPrimitive(engine, PrimitiveKind::Sphere)->getComponent<SphereCollider>());
  auto* plane = createPrimitive(engine, PrimitiveKind::Plane)->getComponent<BoxCollider>();
  ASSERT_TRUE(plane);
  EXPECT_NEAR(plane->bounds().max().y, 0.0f, 1e-5f);  // the walkable face is the plane itself
  // The filter's own mesh is a copy; writing its uvs leaves the asset alone.
  auto own = filter->mesh();
  own->uv[0] = Vec2(3, 3);
  EXPECT_NE(engine.assets().get<Mesh>("Cube")->uv[0], Vec2(3, 3));

  std::string err;
  // The cast gives null both when loading failed and when the asset is not a mesh, so the
  // assertion below prints err. The description leaves out normals and bounds, and its two index
  // lists become two submeshes.
  auto quad = std::dynamic_pointer_cast<Mesh>(engine.assets().load(
      "mesh", "fogQuad",
      {{"vertices", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
       {"uv", {{1, 1}, {0, 0}, {2, 2}, {3, 3}}},
       {"submeshes", {{0, 2, 1}, {0, 3, 2}}}},
      err));
  ASSERT_TRUE(quad) << err;
  EXPECT_EQ(quad->subMeshCount(), 2);
  EXPECT_EQ(quad->normals.size(), 4u);  // computed when absent
  EXPECT_EQ(quad->bounds().max(), Vec3(1, 1, 0));
}

TEST(LineRenderer, PointsInLocalOrWorldSpace) {
  Engine engine;
  installRenderer(engine);
  SceneObject* o = engine.createObject("laser");
  o->setPosition({0, 1, 0});
  auto* line = o->addComponent<LineRenderer>();
  line->setPositionCount(2);
  line->setPosition(1, {0, 0, 5});
  line->setPosition(2, {0, 0, 9});  // out of range
  line->useWorldSpace = false;
  auto pts = line->worldPositions();
  // Point 0 was not set and sits at the local origin, so in the world it is the object's own
  // position.
  EXPECT_EQ(pts[0], Vec3(0, 1, 0));
  EXPECT_EQ(pts[1], Vec3(0, 1, 5));
  // The flag changes how the stored points are read, not the points themselves: (0, 0, 5) now
  // comes back without the object's offset.
  line->useWorldSpace = true;
  EXPECT_EQ(line->worldPositions()[1], Vec3(0, 0, 5));
  // Writing to index 2 was ignored and did not make the line longer.
  EXPECT_EQ(line->positionCount(), 2);
}

}  // namespace
}  // namespace platform
