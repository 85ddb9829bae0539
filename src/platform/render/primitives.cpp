/*
 * Builds the six basic shapes in code and assembles scene objects from them. Sphere and capsule
 * are profiles spun by lathe; the others place their vertices directly. primitiveMesh and
 * defaultMaterial look in the engine's assets first and create and add what isn't there, so
 * primitives share one mesh per kind and one material. The text from primitiveName links the
 * steps: it names the object and the mesh, and is the key for finding that mesh again.
 */
#include "platform/render/primitives.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/render_assets.h"
#include "platform/render/renderers.h"
#include "platform/scene/assets.h"

namespace platform {

// These strings are also asset keys, so changing one changes which mesh primitiveMesh finds.
const char* primitiveName(PrimitiveKind k) {
  switch (k) {
    case PrimitiveKind::Cube: return "Cube";
    case PrimitiveKind::Sphere: return "Sphere";
    case PrimitiveKind::Capsule: return "Capsule";
    case PrimitiveKind::Cylinder: return "Cylinder";
    case PrimitiveKind::Plane: return "Plane";
    case PrimitiveKind::Quad: return "Quad";
  }
  return "Primitive";
}

namespace {

// Faces share no vertices: each has four of its own, 24 in all, so normals stay flat and every
// face gets the full 0 to 1 texture range.
std::shared_ptr<Mesh> cube() {
  MeshBuilder b;
  const Vec3 axes[6] = {kRight, -kRight, kUp, -kUp, kForward, -kForward};
  for (Vec3 n : axes) {
    // Crossing kUp with a vertical normal would give zero, so the top and bottom faces take kRight
    // instead. For n = kForward, u is +x and v is +y, which puts the first corner at (-0.5, -0.5,
    // 0.5).
    Vec3 u = std::abs(n.y) > 0.5f ? kRight : glm::cross(kUp, n);
    Vec3 v = glm::cross(n, u);
    Vec3 c = n * 0.5f;
    int a = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    int bb = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    int cc = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    int d = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.quad(a, bb, cc, d);
  }
  return b.finish();
}

// A surface of revolution about y: rings of (radius, height, normal) from bottom to top.
struct Ring {
  float radius, y;
  Vec2 normal;  // (radial, y)
  float v;
};

// Each ring gets segments + 1 vertices. The last repeats the first one's position but has u = 1,
// so the texture closes without running backwards across the final segment. The sphere's 17 rings
// of 25 make 425 vertices.
std::shared_ptr<Mesh> lathe(const std::vector<Ring>& rings, int segments) {
  MeshBuilder b;
  std::vector<std::vector<int>> idx(rings.size());
  for (size_t r = 0; r < rings.size(); ++r)
    for (int s = 0; s <= segments; ++s) {
      // The angle starts at +z and turns towards +x: with 24 segments, s = 6 points along +x.
      float a = 2.0f * kPi * float(s) / float(segments);
      Vec3 dir(std::sin(a), 0.0f, std::cos(a));
      Vec3 p = dir * rings[r].radius + Vec3(0, rings[r].y, 0);
      Vec3 n = normalizedOrZero(dir * rings[r].normal.x + Vec3(0, rings[r].normal.y, 0));
      idx[r].push_back(b.vertex(p, n, {float(s) / float(segments), rings[r].v}));
    }
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      // a and c lie on the lower ring, e and d above them.
      int a = idx[r][size_t(s)], c = idx[r][size_t(s + 1)], d = idx[r + 1][size_t(s + 1)], e = idx[r + 1][size_t(s)];
      // Skip the degenerate half at the poles.
      if (rings[r].radius > 1e-6f) b.triangle(a, c, d);
      // At a pole a ring's points coincide, so the triangle with two corners there has no area.
      // The tolerance is needed because the cosine of a float quarter turn comes out near zero,
      // not exactly zero.
      if (rings[r + 1].radius > 1e-6f) b.triangle(a, d, e);
    }
  return b.finish();
}

std::shared_ptr<Mesh> sphere() {
  std::vector<Ring> rings;
  const int stacks = 16;
  for (int i = 0; i <= stacks; ++i) {
    // phi is the latitude, from -90 to 90 degrees. At i = 8 it is 0, giving the equator with
    // radius 0.5 and v = 0.5. On a sphere the normal is the direction from the centre, hence the
    // same cosine and sine.
    float phi = -kPi / 2 + kPi * float(i) / float(stacks);
    rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, float(i) / stacks});
  }
  return lathe(rings, 24);
}

std::shared_ptr<Mesh> capsule() {
  // The caps are half spheres centred at y = -0.5 and 0.5. Each contributes its own equator ring,
  // and lathe joins those two into the straight side, so the side needs no rings of its own.
  std::vector<Ring> rings;
  const int half = 8;
  for (int i = 0; i <= half; ++i) {  // bottom cap
    float phi = -kPi / 2 + (kPi / 2) * float(i) / float(half);
    rings.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
  }
  for (int i = 0; i <= half; ++i) {  // top cap
    float phi = (kPi / 2) * float(i) / float(half);
    rings.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
  }
  // v follows height over the whole 2 m, so it runs on across both caps: y = -0.5 gives 0.25.
  for (auto& r : rings) r.v = (r.y + 1.0f) / 2.0f;
  return lathe(rings, 24);
}

std::shared_ptr<Mesh> cylinder() {
  MeshBuilder b;
  const int seg = 24;
  // Side and caps keep separate vertices at the same rim positions, because their normals differ;
  // sharing them would shade the edge as if it were round.
  std::vector<int> lo, hi, capLo, capHi;
  for (int s = 0; s <= seg; ++s) {
    float a = 2.0f * kPi * float(s) / float(seg);
    Vec3 dir(std::sin(a), 0.0f, std::cos(a));
    float u = float(s) / float(seg);
    lo.push_back(b.vertex(dir * 0.5f + Vec3(0, -1, 0), dir, {u, 0}));
    hi.push_back(b.vertex(dir * 0.5f + Vec3(0, 1, 0), dir, {u, 1}));
    // Maps the cap's circle into the texture square, centre at (0.5, 0.5) and rim touching the
    // borders.
    Vec2 cuv(dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f);
    capLo.push_back(b.vertex(dir * 0.5f + Vec3(0, -1, 0), -kUp, cuv));
    capHi.push_back(b.vertex(dir * 0.5f + Vec3(0, 1, 0), kUp, cuv));
  }
  for (int s = 0; s < seg; ++s) b.quad(lo[size_t(s)], lo[size_t(s + 1)], hi[size_t(s + 1)], hi[size_t(s)]);
  int cl = b.vertex({0, -1, 0}, -kUp, {0.5f, 0.5f}), ch = b.vertex({0, 1, 0}, kUp, {0.5f, 0.5f});
  for (int s = 0; s < seg; ++s) {
    b.triangle(cl, capLo[size_t(s)], capLo[size_t(s + 1)]);
    b.triangle(ch, capHi[size_t(s)], capHi[size_t(s + 1)]);
  }
  return b.finish();
}

std::shared_ptr<Mesh> plane() {
  MeshBuilder b;
  const int n = 10;
  std::vector<int> idx;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      idx.push_back(b.vertex({float(x) - 5.0f, 0.0f, float(z) - 5.0f}, kUp, {float(x) / n, float(z) / n}));
  // Vertices were added row by row along x, 11 to a row, so (3, 2) is entry 2 * 11 + 3 = 25.
  auto at = [&](int x, int z) { return idx[size_t(z * (n + 1) + x)]; };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  return b.finish();
}

std::shared_ptr<Mesh> quad() {
  MeshBuilder b;
  Vec3 n = -kForward;
  int a = b.vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  int c = b.vertex({0.5f, -0.5f, 0}, n, {1, 0});
  int d = b.vertex({0.5f, 0.5f, 0}, n, {1, 1});
  int e = b.vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  b.quad(a, c, d, e);
  return b.finish();
}

}  // namespace

// Builds a separate mesh on every call, so changing the result leaves the shared one from
// primitiveMesh alone.
std::shared_ptr<Mesh> makePrimitiveMesh(PrimitiveKind k) {
  std::shared_ptr<Mesh> m;
  switch (k) {
    case PrimitiveKind::Cube: m = cube(); break;
    case PrimitiveKind::Sphere: m = sphere(); break;
    case PrimitiveKind::Capsule: m = capsule(); break;
    case PrimitiveKind::Cylinder: m = cylinder(); break;
    case PrimitiveKind::Plane: m = plane(); break;
    case PrimitiveKind::Quad: m = quad(); break;
  }
  // The name must be set before primitiveMesh adds the mesh, since later lookups go by it.
  m->setName(primitiveName(k));
  return m;
}

std::shared_ptr<Mesh> primitiveMesh(Engine& engine, PrimitiveKind k) {
  std::string error;
  // Not finding the asset is normal on first use, so the error text is ignored. The cast also
  // gives null for an asset of another type.
  auto m = std::dynamic_pointer_cast<Mesh>(engine.assets().find(Mesh::kAssetKind, primitiveName(k), &error));
  if (!m) {
    m = makePrimitiveMesh(k);
    engine.assets().add(Mesh::kAssetKind, m);
  }
  return m;
}

// Objects made by createPrimitive hold this same material, so editing it in place changes them
// all.
std::shared_ptr<Material> defaultMaterial(Engine& engine) {
  std::string error;
  auto m = std::dynamic_pointer_cast<Material>(engine.assets().find(Material::kAssetKind, kPlainMaterial, &error));
  if (!m) {
    m = Material::create(Shader::find(engine, kLitShader), kPlainMaterial);
    engine.assets().add(Material::kAssetKind, m);
  }
  return m;
}

SceneObject* createPrimitive(Engine& engine, PrimitiveKind k, SceneObject* parent) {
  SceneObject* o = engine.createObject(primitiveName(k), parent);
  o->addComponent<MeshFilter>()->sharedMesh = primitiveMesh(engine, k);
  o->addComponent<MeshRenderer>()->setSharedMaterial(defaultMaterial(engine));
  switch (k) {
    // Cube, sphere and capsule set no collider size here, so the fit relies on the components'
    // defaults.
    case PrimitiveKind::Cube: o->addComponent<BoxCollider>(); break;
    case PrimitiveKind::Sphere: o->addComponent<SphereCollider>(); break;
    case PrimitiveKind::Capsule:
    case PrimitiveKind::Cylinder: o->addComponent<CapsuleCollider>(); break;
    case PrimitiveKind::Plane: {
      // A thin slab whose top face is the plane.
      auto* box = o->addComponent<BoxCollider>();
      // Half the thickness is 0.005, so the slab spans y = -0.01 to 0. Size and centre must change
      // together to keep the top at 0.
      box->setSize({10.0f, 0.01f, 10.0f});
      box->setCenter({0.0f, -0.005f, 0.0f});
      break;
    }
    case PrimitiveKind::Quad: {
      auto* box = o->addComponent<BoxCollider>();
      box->setSize({1.0f, 1.0f, 0.01f});
      box->setCenter({0.0f, 0.0f, 0.005f});  // behind the face, which looks along -z
      break;
    }
  }
  return o;
}

}  // namespace platform
